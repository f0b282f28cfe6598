// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// TZKCalendar: the month calendar control. It holds the selected date-time, shows its month as a
// grid of 7 columns and 7 rows (day names, then six week rows), lets the user pick a day with the
// mouse, the arrow keys or Page Up and Page Down (a month back or on), keeps a mark per day,
// computes the Moon and Sun data of the selected day through the astronomy engine, tells a screen
// reader the newly selected date, and fires its events synchronously inside the writer that caused
// them (a handler may write the calendar again).
// Its code lies in three files by topic: the date model and navigation (ZKCalModel.cpp), the
// selected day's data (ZKCalData.cpp) and the drawing with its colours (ZKCalDraw.cpp).
#pragma once

#include "DateUtils.h"
#include "GridColors.h"
#include "TGridBase.h"

#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>

class QPainter;
class QResizeEvent;

enum TCalendarOption : std::uint8_t {
    coAutoDeleteMarks,
    coCalcAstroData,
    coCalcHolidays,
    coGridLines,
    coReadOnly,
    coFrameSelection,
    coShowMarks,
    coUseCurrentDate,
};

// Set of TCalendarOption in one byte: bit n for the option of ordinal n.
class TCalendarOptions {
public:
    constexpr TCalendarOptions() = default;
    constexpr TCalendarOptions(std::initializer_list<TCalendarOption> Values)
    {
        for (TCalendarOption Value : Values)
            FBits = static_cast<std::uint8_t>(FBits | Bit(Value));
    }
    static constexpr TCalendarOptions FromBits(std::uint8_t Bits)
    {
        TCalendarOptions Result;
        Result.FBits = Bits;
        return Result;
    }
    constexpr std::uint8_t Bits() const { return FBits; }
    constexpr bool Contains(TCalendarOption Value) const { return (FBits & Bit(Value)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }

    constexpr TCalendarOptions operator+(TCalendarOption Value) const { return FromBits(FBits | Bit(Value)); }
    constexpr TCalendarOptions operator-(TCalendarOption Value) const
    {
        return FromBits(static_cast<std::uint8_t>(FBits & ~Bit(Value)));
    }
    constexpr TCalendarOptions operator+(TCalendarOptions Other) const { return FromBits(FBits | Other.FBits); }
    constexpr TCalendarOptions operator-(TCalendarOptions Other) const
    {
        return FromBits(static_cast<std::uint8_t>(FBits & ~Other.FBits));
    }
    constexpr TCalendarOptions operator*(TCalendarOptions Other) const { return FromBits(FBits & Other.FBits); }
    constexpr bool operator==(const TCalendarOptions&) const = default;

private:
    static constexpr std::uint8_t Bit(TCalendarOption Value)
    {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(Value));
    }
    std::uint8_t FBits = 0;
};

enum TDayOfWeek : std::uint8_t {
    dowSunday,
    dowMonday,
    dowTuesday,
    dowWednesday,
    dowThursday,
    dowFriday,
    dowSaturday,
};

enum TCalendarDrawStyle : std::uint8_t {
    cdsColorGrid, // day cells in the calendar's colours, header cells as button faces
    cdsMonoGrid,  // the grid's own painting; the calendar writes the texts only
    cdsButtons,   // every cell a push-button face, the selected day pushed
};

// Holiday region; its writer also moves Latitude and Longitude to the region.
enum TGermanState : std::uint8_t {
    gsBaden_Wuerttemberg,
    gsBayern,
    gsBerlin,
    gsBrandenburg,
    gsBremen,
    gsHamburg,
    gsHessen,
    gsMecklenburg_Vorpommern,
    gsNiedersachsen,
    gsNordrhein_Westfalen,
    gsRheinland_Pfalz,
    gsSaarland,
    gsSachsen,
    gsSachsen_Anhalt,
    gsSchleswig_Holstein,
    gsThueringen,
    gsNone,
};

enum TMoonTrend : std::uint8_t {
    mtNewMoon,  // the day of least illumination
    mtWaxing,
    mtFullMoon, // the day of greatest illumination
    mtWaning,
};

enum TSeason : std::uint8_t {
    snWinter,
    snSpring,
    snSummer,
    snAutumn,
};

// The Moon and Sun data of the selected day. The six times are the events of the selected day
// at the offset the last UpdateCalendar was given (from 00:00 to 24:00 at that offset), as
// Universal Time shifted by it. An event the body does not have that day is marked by its Has*
// flag false; its time is then 00:00 of the day.
struct TDayAstroData {
    long double MoonDistance = 0;     // km
    long double MoonIllumination = 0; // illuminated fraction of the disk, 0..1
    TMoonTrend MoonTrend = mtNewMoon;
    TDateTime MoonRise = 0;
    TDateTime MoonSet = 0;
    TDateTime MoonTransit = 0;
    long double SunDistance = 0; // km
    TDateTime SunRise = 0;
    TDateTime SunSet = 0;
    TDateTime SunTransit = 0;
    bool HasMoonRise = false;
    bool HasMoonSet = false;
    bool HasMoonTransit = false;
    bool HasSunRise = false;
    bool HasSunSet = false;
    bool HasSunTransit = false;
};

// Seven colours, one per kind of cell. Reading and writing has no side effect. A new set holds
// the calendar's default background colours (CalendarBackgroundDefaults below).
class TCalendarColors {
public:
    constexpr TCalendarColors();
    constexpr TCalendarColors(TColor Headers, TColor Holiday, TColor Marked, TColor Selected, TColor Standard,
                              TColor Today, TColor Weekend)
        : FHeaders(Headers), FHoliday(Holiday), FMarked(Marked), FSelected(Selected), FStandard(Standard),
          FToday(Today), FWeekend(Weekend)
    {
    }

    TColor Headers() const { return FHeaders; }
    void SetHeaders(TColor Value) { FHeaders = Value; }
    TColor Holiday() const { return FHoliday; }
    void SetHoliday(TColor Value) { FHoliday = Value; }
    TColor Marked() const { return FMarked; }
    void SetMarked(TColor Value) { FMarked = Value; }
    TColor Selected() const { return FSelected; }
    void SetSelected(TColor Value) { FSelected = Value; }
    TColor Standard() const { return FStandard; }
    void SetStandard(TColor Value) { FStandard = Value; }
    TColor Today() const { return FToday; }
    void SetToday(TColor Value) { FToday = Value; }
    TColor Weekend() const { return FWeekend; }
    void SetWeekend(TColor Value) { FWeekend = Value; }

    // Copies the seven colours of Source.
    void Assign(const TCalendarColors& Source) { *this = Source; }
    bool operator==(const TCalendarColors&) const = default;

private:
    TColor FHeaders;
    TColor FHoliday;
    TColor FMarked;
    TColor FSelected;
    TColor FStandard;
    TColor FToday;
    TColor FWeekend;
};

// The two colour sets a new calendar starts with, in the order headers, holiday, marked, selected,
// standard, today, weekend.
inline constexpr TCalendarColors CalendarBackgroundDefaults{
    clBtnFace, clWindow, clAqua, clHighlight, clWindow, clWindow, clWindow};
inline constexpr TCalendarColors CalendarTextDefaults{
    clBtnText, clRed, clWindowText, clHighlightText, clWindowText, clBlue, clMaroon};

constexpr TCalendarColors::TCalendarColors() : TCalendarColors(CalendarBackgroundDefaults) {}

// The options a new calendar starts with: all but coReadOnly.
inline constexpr TCalendarOptions CalendarDefaultOptions{
    coAutoDeleteMarks, coCalcAstroData, coCalcHolidays, coGridLines, coFrameSelection, coShowMarks, coUseCurrentDate};

class TZKCalendar : public TGridBase {
    Q_OBJECT
public:
    // Selects now (local clock), computes the season starts of this year and the day's data.
    explicit TZKCalendar(QWidget* Owner = nullptr);
    ~TZKCalendar() override;

    // --- The selected date ------------------------------------------------------------------

    int Year() const { return GetDateElement(1); }
    int Month() const { return GetDateElement(2); }
    int Day() const { return GetDateElement(3); }
    void SetYear(int Value) { SetDateElement(1, Value); }
    void SetMonth(int Value) { SetDateElement(2, Value); }
    void SetDay(int Value) { SetDateElement(3, Value); }
    // Index 1 year, 2 month, 3 day; any other index reads -1 and writes nothing.
    int GetDateElement(int Index) const;
    // The one writer of Year, Month and Day: before-change, store at the current local time of day,
    // update, change, then month change and year change as they apply. An impossible date keeps
    // the old one, but the events still fire. Values below 1 are ignored without any event.
    void SetDateElement(int Index, int Value);

    // The selected date-time: its day is the selected day, its time of day the local clock time
    // at which the date was last set.
    TDateTime Date() const { return FDate; }
    // Selects Value; a value on the selected day, or one that is no date, changes nothing.
    void SetDate(TDateTime Value);
    // One month forward (Delta > 0) or back, keeping the day where the target month has it.
    void ChangeMonth(int Delta);
    // Days of the shown month.
    virtual int DaysInMonth() const;

    // --- Cells --------------------------------------------------------------------------------

    // Weekday name in row 0, day number in a day cell, empty for a blank cell.
    QString CellText(int ACol, int ARow) const;
    // What a screen reader speaks for a cell: the full weekday name in row 0, the date in the
    // locale's long form in a day cell, nothing for a blank cell.
    QString CellName(int ACol, int ARow) const override;
    // Day number that row 1, column 0 would show (1 minus the blank cells before day 1, -5..1).
    int MonthOffset() const { return FMonthOffset; }

    // The pure date <-> cell mapping of a month. FirstWeekday is the weekday of day 1,
    // 1 = Sunday ... 7 = Saturday.
    static int MonthOffsetOf(int FirstWeekday, TDayOfWeek StartOfWeek);
    // Day shown in (ACol, ARow >= 1), or 0 for a blank cell (and for the header row).
    static int DayOfCell(int ACol, int ARow, int MonthOffset, int DaysInMonth);
    // Cell of day Day.
    static void CellOfDay(int Day, int MonthOffset, int& ACol, int& ARow);

    // --- Marks ------------------------------------------------------------------------------

    // One mark per day of the shown month; days outside 1..31 are ignored.
    void SetMarked(int Day, bool Value);
    bool Marked(int Day) const;

    // --- Day data -----------------------------------------------------------------------------

    // Recomputes the calendar facts and, with coCalcAstroData, the Moon and Sun data of the
    // selected day, then moves the current cell to it. TimeOffset in hours is added to the six
    // times; the calendar's own updates pass 0, so they leave Universal Time.
    // The astronomy is worked out when AstroData is next read, and only when it was asked for
    // another date-time, place or offset than the data held: a day change through the main
    // window then costs one day's work, not one for the calendar's own update and one for the
    // window's. The engine keeps no state, so the values are the same as if computed at once.
    virtual void UpdateCalendar(double TimeOffset);

    // The data of the last update; all zero until the first one with coCalcAstroData, and kept
    // by updates without it. A failure of the engine reaches the reader here.
    const TDayAstroData& AstroData() const;
    // How often the day's astronomy was worked out since creation.
    std::uint64_t DayComputations() const { return FDayComputations; }
    std::uint16_t DayOfYear() const { return FDayOfYear; }
    std::uint16_t WeekOfYear() const { return FWeekOfYear; }
    std::uint16_t MonthDays() const { return FMonthDays; }
    TSeason Season() const { return FSeason; }
    std::uint8_t ZodiacSign() const { return FZodiacSign; } // 0 Aquarius ... 11 Capricorn

    // Day values (no time of day) of the local dates on which the seasons of the selected year
    // begin, as of creation or the last year change.
    int WinterStart() const { return FWinterStart; }
    int SpringStart() const { return FSpringStart; }
    int SummerStart() const { return FSummerStart; }
    int AutumnStart() const { return FAutumnStart; }

    // Season of the day of Date by the season starts held; the day of an equinox or solstice
    // already belongs to the new season.
    TSeason SeasonOf(TDateTime Date) const;
    // Zodiac sign by day of the year: 0 Aquarius (days 21..49) ... 11 Capricorn (0..20, 355..366).
    static std::uint8_t ZodiacSignOf(TDateTime Date);
    // Least illuminated fraction of the 24 whole hours (Universal Time) of the day of Date.
    static long double DailyMinimumIllumination(TDateTime Date);
    // The least of 24 hourly samples of a day, S(0) ... S(23), asking S only for what decides
    // it: the two samples after the day's midnight and the two before the next one, and all 24
    // only where these show a dip inside the day (falling after 0h and rising towards 24h).
    // Exact for a curve with at most one turn in the day, as the Moon's lit fraction is.
    template <typename Sample>
    static long double LeastOfDay(Sample&& S);

    // --- Options and place --------------------------------------------------------------------

    TCalendarOptions CalendarOptions() const { return FCalendarOptions; }
    void SetCalendarOptions(TCalendarOptions Value);
    TDayOfWeek StartOfWeek() const { return FStartOfWeek; }
    void SetStartOfWeek(TDayOfWeek Value);
    // Saturday drawn as a weekend day.
    bool SaturdayAsSunday() const { return FSaturdayAsSunday; }
    void SetSaturdayAsSunday(bool Value);
    TCalendarDrawStyle DrawStyle() const { return FDrawStyle; }
    void SetDrawStyle(TCalendarDrawStyle Value);
    // Degrees, north positive; handed to the engine unchanged.
    float Latitude() const { return FLatitude; }
    void SetLatitude(float Value);
    // Degrees, WEST positive (east negative), the engine's convention; handed over unchanged.
    float Longitude() const { return FLongitude; }
    void SetLongitude(float Value);
    TGermanState GermanState() const { return FGermanState; }
    void SetGermanState(TGermanState Value);

    // --- Colours ------------------------------------------------------------------------------

    // The owned colour sets. Changing a colour through them does not repaint; the setters copy
    // the seven colours and repaint.
    TCalendarColors* BackgroundColors() const { return FBackgroundColors.get(); }
    void SetBackgroundColors(const TCalendarColors& Value);
    TCalendarColors* TextColors() const { return FTextColors.get(); }
    void SetTextColors(const TCalendarColors& Value);

    // --- Events (Sender = the calendar); OnClick, OnDblClick and OnKeyDown come from the grid ---

    TNotifyEvent OnBeforeChange;
    TNotifyEvent OnChange;
    TNotifyEvent OnMonthChange;
    TNotifyEvent OnYearChange;

protected:
    virtual void DoBeforeChange();
    virtual void DoChange();
    // Clears the marks with coAutoDeleteMarks, refreshes MonthDays, fires OnMonthChange.
    virtual void DoMonthChange();
    // Recomputes the season starts and Season, then fires OnYearChange. The season starts throw
    // E_OutOfAlgorithRange beyond the year 3000; OnYearChange then does not fire.
    virtual void DoYearChange();

    // Fills the four season starts for the year of the selected date.
    void CalcSeasonStarts();
    // Everything the day's astronomy is computed from. An input that joins the computation
    // must join here too, or the data held would be kept for it.
    struct TAstroInputs {
        TDateTime Date = 0;     // the selected date-time
        float Latitude = 0;
        float Longitude = 0;
        double TimeOffset = 0;  // hours
        bool operator==(const TAstroInputs&) const = default;
    };
    // Fill the Moon and the Sun halves of Data for the date, place and offset of In.
    static void CalcMoonData(const TAstroInputs& In, TDayAstroData& Data);
    static void CalcSunData(const TAstroInputs& In, TDayAstroData& Data);

    // Fires OnClick while the old date is still selected, then takes over the clicked day.
    void Click() override;
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    bool SelectCell(int ACol, int ARow) override;
    void DrawCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect, TGridDrawState State) override;
    // A standard push-button face in the system's button colours, sunken when Pushed.
    void DrawButtonFace(QPainter& Canvas, const QRect& Rect, bool Pushed) const;

    // Column width and row height follow the client size.
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The selected date in the locale's long form, as assistive technology reads the control.
    void DescribeSelectedDate();
    // The day Day of the shown month in the locale's long form.
    QString LongDateText(int Day) const;
    // Qt's weekday (1 = Monday ... 7 = Sunday) of a column.
    int WeekdayOfColumn(int ACol) const;
    void ApplyClientSize(int ClientWidth, int ClientHeight);
    void ApplyGridLines();

    TDateTime FDate = 0;
    TCalendarOptions FCalendarOptions = CalendarDefaultOptions;
    TDayOfWeek FStartOfWeek = dowSunday;
    bool FSaturdayAsSunday = false;
    TCalendarDrawStyle FDrawStyle = cdsColorGrid;
    float FLatitude = 51.6f;
    float FLongitude = -7.5f;
    TGermanState FGermanState = gsNordrhein_Westfalen;
    std::unique_ptr<TCalendarColors> FBackgroundColors;
    std::unique_ptr<TCalendarColors> FTextColors;
    int FMonthOffset = 1;
    std::array<bool, 32> FMarks{}; // index 1..31
    bool FUpdating = false;

    // AstroData is computed on reading, for the inputs of the last update with coCalcAstroData.
    mutable TDayAstroData FAstroData;
    std::optional<TAstroInputs> FAstroWanted;
    mutable std::optional<TAstroInputs> FAstroHeld;
    mutable std::uint64_t FDayComputations = 0;
    std::uint16_t FDayOfYear = 0;
    std::uint16_t FWeekOfYear = 0;
    std::uint16_t FMonthDays = 0;
    TSeason FSeason = snWinter;
    std::uint8_t FZodiacSign = 0;
    int FWinterStart = 0;
    int FSpringStart = 0;
    int FSummerStart = 0;
    int FAutumnStart = 0;
};

template <typename Sample>
long double TZKCalendar::LeastOfDay(Sample&& S)
{
    const long double First = S(0), Second = S(1), BeforeLast = S(22), Last = S(23);
    // Falling after midnight and rising towards the next: the least sample lies inside the day.
    if (Second < First && BeforeLast < Last) {
        long double Least = First;
        for (int H = 1; H < 24; ++H) {
            const long double Value = H == 1 ? Second : H == 22 ? BeforeLast : H == 23 ? Last : S(H);
            if (Value < Least)
                Least = Value;
        }
        return Least;
    }
    // Otherwise the samples fall, rise, or rise and fall once: the least is at an end.
    return Last < First ? Last : First;
}
