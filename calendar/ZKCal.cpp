// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The month calendar control: date model and navigation, the selected day's data, drawing.
#include "ZKCal.h"

#include "TimeFunc.h"
#include "ZKUtils.h"

#include <QDate>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

namespace {

// Converts the engine's Sun distance, which CalcSunData multiplies by this, into kilometres; the
// Moon distance is stored without such a factor.
constexpr long double AstronomicalUnit = 149597869.0L; // km
constexpr long double OneHour = 0.041666666666666666668L; // 1/24 day

// A place is found by using the TGermanState value itself as the index into StatePlaces, so a new
// region needs its row at the same position as its enumerator.
struct TStatePlace {
    float Latitude;
    float Longitude; // west positive
};

// The point of each holiday region, in the order of TGermanState (gsNone excluded).
constexpr TStatePlace StatePlaces[] = {
    {48.6f, -9.0f},  // gsBaden_Wuerttemberg
    {48.8f, -11.5f}, // gsBayern
    {52.5f, -13.4f}, // gsBerlin
    {52.5f, -13.4f}, // gsBrandenburg
    {53.1f, -8.8f},  // gsBremen
    {53.5f, -10.0f}, // gsHamburg
    {50.5f, -8.7f},  // gsHessen
    {53.7f, -12.2f}, // gsMecklenburg_Vorpommern
    {53.1f, -8.8f},  // gsNiedersachsen
    {51.6f, -7.5f},  // gsNordrhein_Westfalen
    {50.2f, -7.3f},  // gsRheinland_Pfalz
    {49.2f, -7.0f},  // gsSaarland
    {51.0f, -14.0f}, // gsSachsen
    {52.0f, -11.7f}, // gsSachsen_Anhalt
    {54.3f, -10.2f}, // gsSchleswig_Holstein
    {51.0f, -11.0f}, // gsThueringen
};
// gsNone directly follows the last region, so its ordinal is the number of regions. This catches a
// missing or extra row, but not two rows in the wrong order.
static_assert(sizeof(StatePlaces) / sizeof(StatePlaces[0]) == gsNone);

// The lines between day cells, which coGridLines switches; the lines of the fixed header row are
// separate options and stay as they are.
constexpr TGridBase::TGridOptions CellLines = TGridBase::goVertLine | TGridBase::goHorzLine;

// Day number of a date-time without its time of day.
int DaySerial(TDateTime Value)
{
    // The cast alone would cut towards zero, so for a negative value the floor is needed: -1.5
    // belongs to day -2, not to day -1.
    return static_cast<int>(std::floor(Value));
}

// Calls a handler through a copy, so that a handler may replace itself while it runs.
void Fire(const TGridBase::TNotifyEvent& Event, QObject* Sender)
{
    // An event without a handler is skipped, so callers need not test for one.
    if (Event) {
        const TGridBase::TNotifyEvent Handler = Event;
        Handler(Sender);
    }
}

} // namespace

// --- Creation -------------------------------------------------------------------------------

TZKCalendar::TZKCalendar(QWidget* Owner)
    : TGridBase(Owner),
      FBackgroundColors(std::make_unique<TCalendarColors>()),
      FTextColors(std::make_unique<TCalendarColors>())
{
    SetColCount(7);
    SetGridLineWidth(1);

    FBackgroundColors->SetHeaders(clBtnFace);
    FBackgroundColors->SetHoliday(clWindow);
    FBackgroundColors->SetMarked(clAqua);
    FBackgroundColors->SetSelected(clHighlight);
    FBackgroundColors->SetStandard(clWindow);
    FBackgroundColors->SetToday(clWindow);
    FBackgroundColors->SetWeekend(clWindow);
    FTextColors->SetHeaders(clBtnText);
    FTextColors->SetHoliday(clRed);
    FTextColors->SetMarked(clWindowText);
    FTextColors->SetSelected(clHighlightText);
    FTextColors->SetStandard(clWindowText);
    FTextColors->SetToday(clBlue);
    FTextColors->SetWeekend(clMaroon);

    // The fields are written directly because the setters would run UpdateCalendar, and
    // SetGermanState would fire events too, before there is a date. The two coordinates must match
    // the row of this region in StatePlaces.
    FGermanState = gsNordrhein_Westfalen;
    FLatitude = 51.6f;
    FLongitude = -7.5f;
    FDrawStyle = cdsColorGrid;
    SetFixedRows(1);
    FCalendarOptions = {coAutoDeleteMarks, coCalcAstroData, coCalcHolidays, coGridLines,
                        coFrameSelection,  coShowMarks,     coUseCurrentDate};
    SetDefaultDrawing(true);
    SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goDrawFocusSelected);
    SetRowCount(7);
    resize(192, 115);
    // A hidden widget gets its resize event only when shown; size the cells now.
    ApplyClientSize(width(), height());

    // The order matters from here on: CalcSeasonStarts takes its year from FDate, and
    // UpdateCalendar needs the season starts to find the season.
    FDate = DateUtils::Now();
    CalcSeasonStarts();
    UpdateCalendar(0);
    // UpdateCalendar does not touch the accessible description; otherwise DoChange sets it, and no
    // change is announced during creation.
    DescribeSelectedDate();
}

TZKCalendar::~TZKCalendar() = default;

// --- Date model -------------------------------------------------------------------------------

int TZKCalendar::GetDateElement(int Index) const
{
    int Y = 0, M = 0, D = 0;
    // A stored value that cannot be decoded reads as -1 for each element instead of throwing.
    if (!DateUtils::TryDecodeDate(FDate, Y, M, D))
        return -1;
    switch (Index) {
    case 1: return Y;
    case 2: return M;
    case 3: return D;
    default: return -1;
    }
}

int TZKCalendar::DaysInMonth() const
{
    return ZKUtils::DaysOfMonth(Year(), Month());
}

// Value is checked in two stages: below 1 it is dropped before any event, while an unchanged or
// too large value is found after OnBeforeChange has fired and then returns without a change event.
void TZKCalendar::SetDateElement(int Index, int Value)
{
    if (Value < 1)
        return;
    DoBeforeChange();
    int Y = 0, M = 0, D = 0;
    // Decoded after DoBeforeChange, because its handler may itself have moved the date; Y, M and D
    // must be those of the date as it now stands.
    DateUtils::DecodeDate(FDate, Y, M, D);
    bool MonthChanged = false;
    bool YearChanged = false;
    switch (Index) {
    case 1:
        if (Value == Y)
            return;
        Y = Value;
        MonthChanged = true;
        YearChanged = true;
        break;
    case 2:
        if (Value > 12 || Value == M)
            return;
        M = Value;
        MonthChanged = true;
        break;
    case 3:
        if (Value > DaysInMonth() || Value == D)
            return;
        D = Value;
        break;
    default:
        return;
    }
    // An impossible date (31 in a 30-day month, 29 February of a common year, a year beyond the
    // range) keeps the old one; the announcements below still run.
    TDateTime NewDate = 0;
    if (DateUtils::TryEncodeDate(Y, M, D, NewDate))
        FDate = NewDate + DateUtils::TimeNow();
    // The first explicit date leaves "show the current date" behind, quietly.
    FCalendarOptions = FCalendarOptions - coUseCurrentDate;
    // The day's data and the current cell are brought up to date before the events, so that a
    // handler reads values that belong to the new date.
    UpdateCalendar(0);
    DoChange();
    if (MonthChanged)
        DoMonthChange();
    if (YearChanged)
        DoYearChange();
}

void TZKCalendar::SetDate(TDateTime Value)
{
    int NewY = 0, NewM = 0, NewD = 0;
    // A value that is no date would leave the calendar without a day to show.
    if (!DateUtils::TryDecodeDate(Value, NewY, NewM, NewD))
        return;
    if (DateUtils::IsSameDay(Value, FDate))
        return;
    DoBeforeChange();
    // Both comparisons must come before FDate is overwritten, since Month() and Year() are decoded
    // from it.
    const bool MonthChanged = NewM != Month();
    const bool YearChanged = NewY != Year();
    FDate = Value;
    UpdateCalendar(0);
    DoChange();
    if (MonthChanged)
        DoMonthChange();
    if (YearChanged)
        DoYearChange();
}

// Steps over the edge of the month: it goes to the last day (forward) or the first day (back) and
// adds Delta as days, which lands in the neighbouring month. From 31 January with Delta 1 the
// start is 31 January + 1 = 1 February, and the day becomes min(31, 28) = 28, or 29 in a leap
// year.
void TZKCalendar::ChangeMonth(int Delta)
{
    try {
        DoBeforeChange();
        int Y = 0, M = 0, D = 0;
        DateUtils::DecodeDate(FDate, Y, M, D);
        // DecodeDate below overwrites D with the day of the stepped date, so the wanted day is
        // kept aside.
        const int Saved = D;
        TDateTime Start = DateUtils::EncodeDate(Y, M, Delta > 0 ? ZKUtils::DaysOfMonth(Y, M) : 1);
        Start += Delta;
        DateUtils::DecodeDate(Start, Y, M, D);
        D = std::min(Saved, ZKUtils::DaysOfMonth(Y, M));
        SetDate(DateUtils::EncodeDate(Y, M, D) + DateUtils::TimeNow());
    } catch (const std::exception&) {
        // A month step beyond the range of dates or of the season starts is dropped.
    }
}

void TZKCalendar::DoBeforeChange()
{
    Fire(OnBeforeChange, this);
}

void TZKCalendar::DoChange()
{
    // The description is renewed before the handler runs, so it already names the new date if the
    // handler reads it.
    DescribeSelectedDate();
    Fire(OnChange, this);
}

void TZKCalendar::DescribeSelectedDate()
{
    setAccessibleDescription(QLocale().toString(QDate(Year(), Month(), Day()), QLocale::LongFormat));
}

void TZKCalendar::DoMonthChange()
{
    // Marks are held by day number alone, without a month; if they were kept, a mark on the 12th
    // would show on the 12th of the new month as well.
    if (FCalendarOptions.Contains(coAutoDeleteMarks)) {
        FMarks.fill(false);
        update();
    }
    FMonthDays = static_cast<std::uint16_t>(DaysInMonth());
    Fire(OnMonthChange, this);
}

void TZKCalendar::DoYearChange()
{
    // The starts must be renewed before SeasonOf is called. UpdateCalendar has already set
    // FSeason, but by the starts held for the previous year, so the season is worked out a second
    // time here.
    CalcSeasonStarts();
    FSeason = SeasonOf(FDate);
    Fire(OnYearChange, this);
}

// --- Cells ----------------------------------------------------------------------------------

int TZKCalendar::MonthOffsetOf(int FirstWeekday, TDayOfWeek StartOfWeek)
{
    // FirstWeekday counts from 1 and StartOfWeek from 0; adding 6 makes up for that difference and
    // keeps the sum positive for values in range. A month that begins on a Wednesday (4) in a week
    // starting on Monday (1) gives (4 - 1 + 6) % 7 = 2 blanks, so the offset is -1.
    const int Blanks = ((FirstWeekday - static_cast<int>(StartOfWeek) + 6) % 7 + 7) % 7;
    return 1 - Blanks;
}

int TZKCalendar::DayOfCell(int ACol, int ARow, int MonthOffset, int DaysInMonth)
{
    if (ARow < 1 || ACol < 0 || ACol > 6)
        return 0;
    // With offset -1, row 1 counts -1, 0, 1, ..., so column 2 shows day 1 and the two cells before
    // it fall outside the month and give 0.
    const int N = ACol + MonthOffset + 7 * (ARow - 1);
    return N >= 1 && N <= DaysInMonth ? N : 0;
}

void TZKCalendar::CellOfDay(int Day, int MonthOffset, int& ACol, int& ARow)
{
    // The inverse of DayOfCell. The latest possible cell is day 31 at offset -5: M = 36 gives
    // column 1 of row 6, so six week rows hold any month.
    const int M = Day - MonthOffset;
    ACol = M % 7;
    ARow = M / 7 + 1;
}

QString TZKCalendar::CellText(int ACol, int ARow) const
{
    if (ARow == 0) {
        if (ACol < 0 || ACol > 6)
            return {};
        // 0 = Sunday here; Qt counts 1 = Monday ... 7 = Sunday.
        const int Weekday = (ACol + static_cast<int>(FStartOfWeek)) % 7;
        // With the week starting on Monday, column 6 gives (6 + 1) % 7 = 0, which is Sunday and
        // becomes Qt's 7.
        return QLocale().dayName(Weekday == 0 ? 7 : Weekday, QLocale::ShortFormat);
    }
    const int N = DayOfCell(ACol, ARow, FMonthOffset, DaysInMonth());
    return N > 0 ? QString::number(N) : QString();
}

void TZKCalendar::SetMarked(int Day, bool Value)
{
    // The array has 32 places so that the day number is the index; place 0 is not reachable
    // through this pair of methods.
    if (Day < 1 || Day > 31)
        return;
    FMarks[static_cast<std::size_t>(Day)] = Value;
    update();
}

bool TZKCalendar::Marked(int Day) const
{
    return Day >= 1 && Day <= 31 && FMarks[static_cast<std::size_t>(Day)];
}

// --- Day data -------------------------------------------------------------------------------

void TZKCalendar::UpdateCalendar(double TimeOffset)
{
    // While this is set, SelectCell does not apply coReadOnly, so a read-only calendar can still
    // have its current cell moved by the update.
    FUpdating = true;
    struct TResetUpdating {
        bool& Flag;
        // The flag is cleared by a destructor because the date and season calls below can throw;
        // left set, it would switch off the read-only check for good.
        ~TResetUpdating() { Flag = false; }
    } ResetUpdating{FUpdating};

    int Y = 0, M = 0, D = 0;
    DateUtils::DecodeDate(FDate, Y, M, D);
    FDayOfYear = static_cast<std::uint16_t>(ZKUtils::DayOfYear(FDate));
    FWeekOfYear = ZKUtils::WeekOfYear(FDate);
    FMonthDays = static_cast<std::uint16_t>(DaysInMonth());
    FSeason = SeasonOf(FDate);
    FZodiacSign = ZodiacSignOf(FDate);
    if (FCalendarOptions.Contains(coCalcAstroData)) {
        CalcMoonData(FDate, TimeOffset);
        CalcSunData(FDate, TimeOffset);
    }
    // The offset must be stored before the cell is moved: CellOfDay takes it, and CellText, which
    // SelectCell asks whether a cell is blank, reads it from the field.
    FMonthOffset = MonthOffsetOf(DateUtils::DayOfWeek(DateUtils::EncodeDate(Y, M, 1)), FStartOfWeek);
    int C = 0, R = 0;
    CellOfDay(D, FMonthOffset, C, R);
    MoveColRow(C, R);
    update();
}

long double TZKCalendar::DailyMinimumIllumination(TDateTime Date)
{
    const long double D0 = std::floor(Date);
    // Hour 0 is the first sample and the loop adds hours 1 to 23, so midnight of the following day
    // counts for that day.
    long double Least = TimeFunc::MoonIlluminatedFraction(static_cast<TDateTime>(D0));
    for (int H = 1; H < 24; ++H) {
        const long double Value = TimeFunc::MoonIlluminatedFraction(static_cast<TDateTime>(D0 + H * OneHour));
        if (Value < Least)
            Least = Value;
    }
    return Least;
}

// The trend compares the lowest illumination of the day with that of both neighbours. Lows of
// 0.05, 0.01 and 0.03 make the middle day mtNewMoon; 0.95, 0.99 and 0.97 make it mtFullMoon. Equal
// lows fall to one side: a day no darker than the one before counts as waxing if the next is at
// least as bright. The three calls for the lows take 72 evaluations, the costly part of an update.
void TZKCalendar::CalcMoonData(TDateTime Date, double TimeOffset)
{
    FAstroData.MoonDistance = TimeFunc::MoonDistance(Date);

    // The day's own minimum is asked for twice by the trend rule; it is the same number both times.
    const long double Before = DailyMinimumIllumination(Date - 1);
    const long double Here = DailyMinimumIllumination(Date);
    const long double After = DailyMinimumIllumination(Date + 1);
    if (Before > Here)
        FAstroData.MoonTrend = After > Here ? mtNewMoon : mtWaning;
    else
        FAstroData.MoonTrend = After >= Here ? mtWaxing : mtFullMoon;

    // Hours become a fraction of a day, the unit of TDateTime: an offset of 6 adds 0.25.
    const long double T = TimeOffset / 24.0L;
    const long double Lat = FLatitude;
    const long double Lon = FLongitude;
    FAstroData.MoonRise = static_cast<TDateTime>(TimeFunc::MoonRise(Date, Lat, Lon) + T);
    FAstroData.MoonSet = static_cast<TDateTime>(TimeFunc::MoonSet(Date, Lat, Lon) + T);
    FAstroData.MoonTransit = static_cast<TDateTime>(TimeFunc::MoonTransit(Date, Lat, Lon) + T);

    // T days after the start of the selected day, read by the engine as Universal Time.
    const long double D0 = std::floor(Date);
    FAstroData.MoonIllumination = TimeFunc::MoonIlluminatedFraction(static_cast<TDateTime>(D0 + T));
}

void TZKCalendar::CalcSunData(TDateTime Date, double TimeOffset)
{
    FAstroData.SunDistance = TimeFunc::SunDistance(Date) * AstronomicalUnit;
    const long double T = TimeOffset / 24.0L;
    const long double Lat = FLatitude;
    const long double Lon = FLongitude;
    FAstroData.SunRise = static_cast<TDateTime>(TimeFunc::SunRise(Date, Lat, Lon) + T);
    FAstroData.SunSet = static_cast<TDateTime>(TimeFunc::SunSet(Date, Lat, Lon) + T);
    FAstroData.SunTransit = static_cast<TDateTime>(TimeFunc::SunTransit(Date, Lat, Lon) + T);
}

void TZKCalendar::CalcSeasonStarts()
{
    const int Y = Year();
    // This is the solstice at the end of the same year, so of the four starts it is the latest;
    // SeasonOf depends on that order.
    FWinterStart = DaySerial(TimeFunc::SeasonStart(Y, TimeFunc::skDecemberSolstice));
    FSpringStart = DaySerial(TimeFunc::SeasonStart(Y, TimeFunc::skMarchEquinox));
    FSummerStart = DaySerial(TimeFunc::SeasonStart(Y, TimeFunc::skJuneSolstice));
    FAutumnStart = DaySerial(TimeFunc::SeasonStart(Y, TimeFunc::skSeptemberEquinox));
}

// Winter lies at both ends of the year: days before the March equinox meet the first test, and
// days from the December solstice on fall through to the last line. The starts held are those of
// the selected year, so a date in another year would be measured against the wrong ones.
TSeason TZKCalendar::SeasonOf(TDateTime Date) const
{
    // The starts are whole days, so the time of day is dropped; any hour of the day on which a
    // season begins then belongs to that season.
    const double D = std::floor(Date);
    if (D < FSpringStart)
        return snWinter;
    if (D < FSummerStart)
        return snSpring;
    if (D < FAutumnStart)
        return snSummer;
    if (D < FWinterStart)
        return snAutumn;
    return snWinter;
}

std::uint8_t TZKCalendar::ZodiacSignOf(TDateTime Date)
{
    // First day of the year of each sign from Aquarius on; before day 21 and from day 355 Capricorn.
    static constexpr int FirstDays[] = {21, 50, 80, 112, 142, 173, 204, 236, 267, 297, 327, 355};
    const int N = ZKUtils::DayOfYear(Date);
    // Searching from the last entry down finds the latest sign that has begun: day 100 is below
    // 112 but not below 80, which gives index 2.
    for (int Sign = 11; Sign >= 0; --Sign) {
        if (N >= FirstDays[Sign])
            return static_cast<std::uint8_t>(Sign);
    }
    // Days 1 to 20 come before the first entry and belong to the sign that began on day 355 of the
    // year before.
    return 11;
}

// --- Options and place ------------------------------------------------------------------------

void TZKCalendar::ApplyGridLines()
{
    if (FCalendarOptions.Contains(coGridLines))
        SetOptions(Options() | CellLines);
    else
        SetOptions(Options() & ~CellLines);
}

void TZKCalendar::SetCalendarOptions(TCalendarOptions Value)
{
    if (Value == FCalendarOptions)
        return;
    // Switching the option on jumps to the present without DoYearChange, which is why the season
    // starts are looked after here. If the option was already on, the selected date stays.
    if (Value.Contains(coUseCurrentDate) && !FCalendarOptions.Contains(coUseCurrentDate)) {
        const int OldYear = Year();
        FDate = DateUtils::Now();
        // The season starts belong to the selected year; without them Season would be wrong.
        if (Year() != OldYear)
            CalcSeasonStarts();
    }
    // Stored before the two calls below, as both read it: ApplyGridLines for coGridLines,
    // UpdateCalendar for coCalcAstroData.
    FCalendarOptions = Value;
    ApplyGridLines();
    UpdateCalendar(0);
    update();
}

void TZKCalendar::SetStartOfWeek(TDayOfWeek Value)
{
    if (Value == FStartOfWeek)
        return;
    FStartOfWeek = Value;
    UpdateCalendar(0);
}

void TZKCalendar::SetSaturdayAsSunday(bool Value)
{
    if (Value == FSaturdayAsSunday)
        return;
    FSaturdayAsSunday = Value;
    update();
}

void TZKCalendar::SetDrawStyle(TCalendarDrawStyle Value)
{
    if (Value == FDrawStyle)
        return;
    FDrawStyle = Value;
    // With cdsButtons, DrawCell covers each cell with a button face of its own.
    SetDefaultDrawing(Value != cdsButtons);
    update();
}

void TZKCalendar::SetLatitude(float Value)
{
    if (Value == FLatitude)
        return;
    FLatitude = Value;
    UpdateCalendar(0);
}

void TZKCalendar::SetLongitude(float Value)
{
    if (Value == FLongitude)
        return;
    FLongitude = Value;
    UpdateCalendar(0);
}

void TZKCalendar::SetGermanState(TGermanState Value)
{
    // The upper bound also keeps a value cast from outside the enumeration away from the
    // StatePlaces index below.
    if (Value == FGermanState || Value > gsNone)
        return;
    DoBeforeChange();
    FGermanState = Value;
    if (Value == gsNone) {
        SetLatitude(-1.0f);
        SetLongitude(-1.0f);
    } else {
        SetLatitude(StatePlaces[Value].Latitude);
        SetLongitude(StatePlaces[Value].Longitude);
    }
    // The setters update only when a coordinate differs. Berlin and Brandenburg share one point,
    // so a change between them gets its update here.
    UpdateCalendar(0);
    DoChange();
}

void TZKCalendar::SetBackgroundColors(const TCalendarColors& Value)
{
    FBackgroundColors->Assign(Value);
    update();
}

void TZKCalendar::SetTextColors(const TCalendarColors& Value)
{
    FTextColors->Assign(Value);
    update();
}

// --- Grid overrides ---------------------------------------------------------------------------

void TZKCalendar::Click()
{
    TGridBase::Click();
    try {
        const QString Text = CellText(Col(), Row());
        // A blank cell has no text and is passed over. A weekday name in the header row converts
        // to 0, which SetDay ignores.
        if (!Text.isEmpty())
            SetDay(Text.toInt());
    } catch (const std::exception&) {
        // A click never lets a failure out.
    }
}

// Handles the moves that leave a row or the month, then sets Key to 0 so that neither the later
// tests nor the grid act on the same key press. Other keys, and moves inside the rows, go on to
// the grid unchanged.
void TZKCalendar::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Left) {
        if (Day() == 1) {
            // Leaves day 1 of the previous month selected; the next line then moves to its last
            // day, with DaysInMonth() already counting the new month.
            ChangeMonth(-1);
            SetDay(DaysInMonth());
            Key = 0;
        } else if (Col() == 0 && Row() > 1) {
            // The day before the first column is in the last column of the row above. In row 1,
            // column 0 can hold nothing but day 1, which the test above has dealt with.
            SetDay(Day() - 1);
            Key = 0;
        }
    }
    if (Key == Qt::Key_Right) {
        if (Day() == DaysInMonth()) {
            // Day 1 is chosen first because ChangeMonth keeps the day number: from 31 January a
            // direct step would land at the end of February instead of on its first day.
            SetDay(1);
            ChangeMonth(1);
            Key = 0;
        } else if (Col() == 6 && Row() < 6) {
            SetDay(Day() + 1);
            Key = 0;
        }
    }
    if (Key == Qt::Key_Up && Row() == 1) {
        // From the first week row the target is the last day of the previous month, not the same
        // weekday one week earlier.
        ChangeMonth(-1);
        SetDay(DaysInMonth());
        Key = 0;
    }
    if (Key == Qt::Key_Down && Row() == 6) {
        ChangeMonth(1);
        SetDay(1);
        Key = 0;
    }
    TGridBase::KeyDown(Key, Shift);
}

bool TZKCalendar::SelectCell(int ACol, int ARow)
{
    if (!FUpdating && FCalendarOptions.Contains(coReadOnly))
        return false;
    // Refuses the header row and the blank cells, so the current cell stays on a real day.
    if (ARow < FixedRows() || CellText(ACol, ARow).isEmpty())
        return false;
    return TGridBase::SelectCell(ACol, ARow);
}

void TZKCalendar::resizeEvent(QResizeEvent* Event)
{
    ApplyClientSize(Event->size().width(), Event->size().height());
}

void TZKCalendar::ApplyClientSize(int ClientWidth, int ClientHeight)
{
    // Seven cells have six lines between them. At the initial width of 192 with one-pixel lines
    // this is (192 - 6) / 7 = 26, and the 4 pixels left over by the whole-number division belong
    // to no column.
    SetDefaultColWidth((ClientWidth - 6 * GridLineWidth()) / 7);
    SetDefaultRowHeight((ClientHeight - 6 * GridLineWidth()) / 7);
}

// --- Drawing --------------------------------------------------------------------------------

void TZKCalendar::DrawButtonFace(QPainter& Canvas, const QRect& Rect, bool Pushed) const
{
    QStyleOptionButton Option;
    Option.initFrom(this);
    Option.rect = Rect;
    // Replaces the whole state that initFrom took from the calendar, so that the focus or hover of
    // the control does not show on each face.
    Option.state = QStyle::State_Enabled | (Pushed ? QStyle::State_Sunken : QStyle::State_Raised);
    Option.features = QStyleOptionButton::None;
    style()->drawControl(QStyle::CE_PushButtonBevel, &Option, &Canvas, this);
}

// Colours are settled by rules of rising rank: standard, weekend, today, marked. The header row,
// button faces and a selection without a frame clear Free, which shuts out the later rules; bold
// for today is set regardless. With cdsMonoGrid none of this runs and just the text is written.
void TZKCalendar::DrawCell(QPainter& Canvas, int ACol, int ARow, const QRect& CellRect, TGridDrawState)
{
    QRect Rect = CellRect;
    const QString Text = CellText(ACol, ARow);
    bool Bold = false;
    // In the grid's own painting the text keeps the colour the grid chose for the cell.
    QColor FontColor = Canvas.pen().color();

    if (FDrawStyle != cdsMonoGrid) {
        const QPalette& Pal = palette();
        const TCalendarColors& Back = *FBackgroundColors;
        const TCalendarColors& Fore = *FTextColors;
        const auto Color = [&Pal](TColor Value) { return ColorToQColor(Value, Pal); };

        int DayNum = 0;
        TDateTime CellDate = 0;
        // With the week starting on Monday, column 6 gives 1 + 6 + 1 = 8, which wraps to 1,
        // Sunday.
        int W = static_cast<int>(FStartOfWeek) + ACol + 1; // 1 = Sunday ... 7 = Saturday
        if (W > 7)
            W -= 7;
        const bool Weekend = W == 1 || (W == 7 && FSaturdayAsSunday);
        if (!Text.isEmpty() && ARow > 0) {
            bool Ok = false;
            DayNum = Text.toInt(&Ok);
            if (!Ok || DayNum < 0 || DayNum > 31)
                DayNum = 0;
            if (DayNum > 0 && !DateUtils::TryEncodeDate(Year(), Month(), DayNum, CellDate))
                CellDate = 0;
        }
        // CellDate stays 0 for header and blank cells, so 0 stands for "no day" here.
        const bool IsToday = CellDate != 0 && CellDate == DateUtils::Today();
        const bool Current = ACol == Col() && ARow == Row();

        QColor BrushColor = Color(Back.Standard());
        FontColor = Color(Fore.Standard());
        bool Free = true; // later rules may still change the colours

        if (FDrawStyle == cdsButtons || ARow == 0) {
            FontColor = Color(Weekend ? Fore.Weekend() : Fore.Headers());
            BrushColor = Color(Back.Headers());
            Bold = ARow == 0 || IsToday;
            // The face covers the line below, so neighbouring faces touch.
            Rect.setBottom(Rect.bottom() + 1);
            const bool Pushed = ARow > 0 && Current;
            DrawButtonFace(Canvas, Rect, Pushed);
            if (Pushed) {
                // Two fills, one inside the other, leave a one-pixel ring in the selection colour
                // around the pushed day.
                Rect.adjust(1, 1, -1, -1);
                Canvas.fillRect(Rect, Color(Back.Selected()));
                Canvas.fillRect(Rect.adjusted(1, 1, -1, -1), BrushColor);
            }
            Free = false;
        }

        if (Free && Current && FDrawStyle == cdsColorGrid) {
            if (FCalendarOptions.Contains(coFrameSelection)) {
                // A two-pixel frame along the cell's edge; the inside keeps the colours the day
                // would have unselected.
                FontColor = Color(Fore.Standard());
                BrushColor = Color(Back.Standard());
                // The whole cell is filled with the selection colour and Rect is then shrunk, so
                // the fill near the end covers just the inside and leaves the frame. Free stays
                // true, which lets weekend, today and mark colours still apply there.
                Canvas.fillRect(Rect, Color(Back.Selected()));
                Rect.adjust(2, 2, -2, -2);
            } else {
                FontColor = Color(Fore.Selected());
                BrushColor = Color(Back.Selected());
                Free = false;
            }
        }

        // The test of DayNum keeps blank cells in a weekend column in the standard colours.
        if (Free && Weekend && DayNum > 0) {
            FontColor = Color(Fore.Weekend());
            BrushColor = Color(Back.Weekend());
        }
        if (IsToday) {
            Bold = true;
            if (Free) {
                FontColor = Color(Fore.Today());
                BrushColor = Color(Back.Today());
            }
        }
        // DayNum was limited to 0..31 above, so it is a valid index; 0 means that the cell has no
        // day and is ruled out first.
        if (DayNum > 0 && Free && FCalendarOptions.Contains(coShowMarks) && FMarks[static_cast<std::size_t>(DayNum)]) {
            FontColor = Color(Fore.Marked());
            BrushColor = Color(Back.Marked());
        }
        if (FDrawStyle != cdsButtons && ARow > 0)
            Canvas.fillRect(Rect, BrushColor);
    }

    // A copy is changed, so the bold of one cell does not alter the control's own font.
    QFont Font = font();
    Font.setBold(Bold);
    Canvas.setFont(Font);
    Canvas.setPen(FontColor);
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawText(Rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, Text);
}
