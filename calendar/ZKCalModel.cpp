// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The month calendar control: creation, the date model and navigation, cells and marks, options
// and place, and the grid's mouse and keys. The day data is in ZKCalData.cpp, the drawing in ZKCalDraw.cpp.
#include "ZKCal.h"

#include "ExpectedFailures.h"

#include "TimeFunc.h"
#include "ZKUtils.h"

#include <QDate>
#include <QLocale>
#include <QResizeEvent>
#include <algorithm>

namespace {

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
static_assert(sizeof(StatePlaces) / sizeof(StatePlaces[0]) == gsNone);

constexpr TGridBase::TGridOptions CellLines = TGridBase::goVertLine | TGridBase::goHorzLine;

// Calls a handler through a copy, so that a handler may replace itself while it runs.
void Fire(const TGridBase::TNotifyEvent& Event, QObject* Sender)
{
    if (Event) {
        const TGridBase::TNotifyEvent Handler = Event;
        Handler(Sender);
    }
}

} // namespace

// --- Creation -------------------------------------------------------------------------------

TZKCalendar::TZKCalendar(QWidget* Owner)
    : TGridBase(Owner),
      FBackgroundColors(std::make_unique<TCalendarColors>(CalendarBackgroundDefaults)),
      FTextColors(std::make_unique<TCalendarColors>(CalendarTextDefaults))
{
    SetColCount(7);
    SetGridLineWidth(1);
    SetFixedRows(1);
    SetDefaultDrawing(true);
    SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goDrawFocusSelected);
    SetRowCount(7);
    resize(192, 115);
    // A hidden widget gets its resize event only when shown; size the cells now.
    ApplyClientSize(width(), height());

    FDate = DateUtils::Now();
    CalcSeasonStarts();
    UpdateCalendar(0);
    DescribeSelectedDate();
}

TZKCalendar::~TZKCalendar() = default;

// --- Date model -------------------------------------------------------------------------------

int TZKCalendar::GetDateElement(int Index) const
{
    int Y = 0, M = 0, D = 0;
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

void TZKCalendar::SetDateElement(int Index, int Value)
{
    if (Value < 1)
        return;
    DoBeforeChange();
    int Y = 0, M = 0, D = 0;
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

void TZKCalendar::ChangeMonth(int Delta)
{
    // A month step beyond the range of dates or of the season starts is dropped.
    ExpectedFailures::Run([&] {
        DoBeforeChange();
        int Y = 0, M = 0, D = 0;
        DateUtils::DecodeDate(FDate, Y, M, D);
        const int Saved = D;
        TDateTime Start = DateUtils::EncodeDate(Y, M, Delta > 0 ? ZKUtils::DaysOfMonth(Y, M) : 1);
        Start += Delta;
        DateUtils::DecodeDate(Start, Y, M, D);
        D = std::min(Saved, ZKUtils::DaysOfMonth(Y, M));
        SetDate(DateUtils::EncodeDate(Y, M, D) + DateUtils::TimeNow());
    });
}

void TZKCalendar::DoBeforeChange()
{
    Fire(OnBeforeChange, this);
}

void TZKCalendar::DoChange()
{
    DescribeSelectedDate();
    Fire(OnChange, this);
}

void TZKCalendar::DescribeSelectedDate()
{
    setAccessibleDescription(LongDateText(Day()));
}

QString TZKCalendar::LongDateText(int Day) const
{
    return QLocale().toString(QDate(Year(), Month(), Day), QLocale::LongFormat);
}

void TZKCalendar::DoMonthChange()
{
    if (FCalendarOptions.Contains(coAutoDeleteMarks)) {
        FMarks.fill(false);
        update();
    }
    FMonthDays = static_cast<std::uint16_t>(DaysInMonth());
    Fire(OnMonthChange, this);
}

void TZKCalendar::DoYearChange()
{
    CalcSeasonStarts();
    FSeason = SeasonOf(FDate);
    Fire(OnYearChange, this);
}

// --- Cells ----------------------------------------------------------------------------------

int TZKCalendar::MonthOffsetOf(int FirstWeekday, TDayOfWeek StartOfWeek)
{
    const int Blanks = ((FirstWeekday - static_cast<int>(StartOfWeek) + 6) % 7 + 7) % 7;
    return 1 - Blanks;
}

int TZKCalendar::DayOfCell(int ACol, int ARow, int MonthOffset, int DaysInMonth)
{
    if (ARow < 1 || ACol < 0 || ACol > 6)
        return 0;
    const int N = ACol + MonthOffset + 7 * (ARow - 1);
    return N >= 1 && N <= DaysInMonth ? N : 0;
}

void TZKCalendar::CellOfDay(int Day, int MonthOffset, int& ACol, int& ARow)
{
    const int M = Day - MonthOffset;
    ACol = M % 7;
    ARow = M / 7 + 1;
}

QString TZKCalendar::CellText(int ACol, int ARow) const
{
    if (ARow == 0)
        return ACol < 0 || ACol > 6 ? QString() : QLocale().dayName(WeekdayOfColumn(ACol), QLocale::ShortFormat);
    const int N = DayOfCell(ACol, ARow, FMonthOffset, DaysInMonth());
    return N > 0 ? QString::number(N) : QString();
}

QString TZKCalendar::CellName(int ACol, int ARow) const
{
    if (ARow == 0)
        return ACol < 0 || ACol > 6 ? QString() : QLocale().dayName(WeekdayOfColumn(ACol), QLocale::LongFormat);
    const int N = DayOfCell(ACol, ARow, FMonthOffset, DaysInMonth());
    return N > 0 ? LongDateText(N) : QString();
}

int TZKCalendar::WeekdayOfColumn(int ACol) const
{
    // 0 = Sunday here; Qt counts 1 = Monday ... 7 = Sunday.
    const int Weekday = (ACol + static_cast<int>(FStartOfWeek)) % 7;
    return Weekday == 0 ? 7 : Weekday;
}

void TZKCalendar::SetMarked(int Day, bool Value)
{
    if (Day < 1 || Day > 31)
        return;
    FMarks[static_cast<std::size_t>(Day)] = Value;
    update();
}

bool TZKCalendar::Marked(int Day) const
{
    return Day >= 1 && Day <= 31 && FMarks[static_cast<std::size_t>(Day)];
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
    if (Value.Contains(coUseCurrentDate) && !FCalendarOptions.Contains(coUseCurrentDate)) {
        const int OldYear = Year();
        FDate = DateUtils::Now();
        // The season starts belong to the selected year; without them Season would be wrong.
        if (Year() != OldYear)
            CalcSeasonStarts();
    }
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
    UpdateCalendar(0);
    DoChange();
}

// --- Grid overrides ---------------------------------------------------------------------------

void TZKCalendar::Click()
{
    TGridBase::Click();
    // A day whose date or data cannot be had keeps the calendar where it was; anything else is a
    // fault and goes on.
    ExpectedFailures::Run([&] {
        const QString Text = CellText(Col(), Row());
        if (!Text.isEmpty())
            SetDay(Text.toInt());
    });
}

void TZKCalendar::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Left) {
        if (Day() == 1) {
            ChangeMonth(-1);
            SetDay(DaysInMonth());
            Key = 0;
        } else if (Col() == 0 && Row() > 1) {
            SetDay(Day() - 1);
            Key = 0;
        }
    }
    if (Key == Qt::Key_Right) {
        if (Day() == DaysInMonth()) {
            SetDay(1);
            ChangeMonth(1);
            Key = 0;
        } else if (Col() == 6 && Row() < 6) {
            SetDay(Day() + 1);
            Key = 0;
        }
    }
    if (Key == Qt::Key_Up && Row() == 1) {
        ChangeMonth(-1);
        SetDay(DaysInMonth());
        Key = 0;
    }
    if (Key == Qt::Key_Down && Row() == 6) {
        ChangeMonth(1);
        SetDay(1);
        Key = 0;
    }
    // Page Up and Page Down turn the month, as date pickers do, keeping the day where the other
    // month has it and taking its last day where it has not.
    if (Key == Qt::Key_PageUp || Key == Qt::Key_PageDown) {
        ChangeMonth(Key == Qt::Key_PageDown ? 1 : -1);
        Key = 0;
    }
    TGridBase::KeyDown(Key, Shift);
}

bool TZKCalendar::SelectCell(int ACol, int ARow)
{
    if (!FUpdating && FCalendarOptions.Contains(coReadOnly))
        return false;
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
    SetDefaultColWidth((ClientWidth - 6 * GridLineWidth()) / 7);
    SetDefaultRowHeight((ClientHeight - 6 * GridLineWidth()) / 7);
}
