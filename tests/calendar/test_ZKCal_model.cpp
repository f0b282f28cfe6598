// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar's date model and navigation: writers, month steps, keys, clicks, events in order.
#include "CalendarFixture.h"
#include "TimeFunc.h"
#include "ZKUtils.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using DateUtils::EncodeDate;

namespace {

// One row of the model table: a start date, one action on the calendar, and what must hold
// afterwards. DateAndEvents selects the start, runs the action and compares the date and the event
// log, so a row also pins down the writes that must leave the date alone.
struct TModelCase {
    const char* Name;
    int Y, M, D; // start
    std::function<void(TZKCalendar&)> Action;
    int EY, EM, ED;     // expected date
    // One letter per event, read off the row names: B before-change, C change, M month change, Y
    // year change, K click. The whole string is compared, so a missing, extra or reordered event
    // fails the row, and an empty string means that no event may fire.
    const char* Events; // expected events in order
};

// Goes through the mouse path, not through SetDay: that is why a click on day 20 logs "KBC" while
// SetDay(20) logs just "BC".
void ClickDay(TZKCalendar& Cal, int Day)
{
    ClickAt(Cal, DayRect(Cal, Day).center());
}

// Longer event strings are chains of writes. ChangeMonth logs a B of its own, even for a step that
// is dropped, then the B, C and M of the write: "BBCM". Left on 1 March is such a step followed by
// a day write, "BBCM" then "BC", ending on 29 February. Right on 31 December runs the other way
// round: a day write "BC" first, then the step "BBCMY". SetYear announces the month as well,
// "BCMY", while SetDate from January to January logs "BCY", as it reports just the parts that
// differ.
const TModelCase ModelCases[] = {
    {"Month 2 from 31 January keeps the date but announces", 2008, 1, 31, [](TZKCalendar& C) { C.SetMonth(2); }, 2008, 1, 31, "BCM"},
    {"Day 0 is ignored without event", 2008, 3, 15, [](TZKCalendar& C) { C.SetDay(0); }, 2008, 3, 15, ""},
    {"Day -3 is ignored without event", 2008, 3, 15, [](TZKCalendar& C) { C.SetDay(-3); }, 2008, 3, 15, ""},
    {"Same day fires only before-change", 2008, 3, 15, [](TZKCalendar& C) { C.SetDay(15); }, 2008, 3, 15, "B"},
    {"Month 13 fires only before-change", 2008, 3, 15, [](TZKCalendar& C) { C.SetMonth(13); }, 2008, 3, 15, "B"},
    {"Same month fires only before-change", 2008, 3, 15, [](TZKCalendar& C) { C.SetMonth(3); }, 2008, 3, 15, "B"},
    {"Same year fires only before-change", 2008, 3, 15, [](TZKCalendar& C) { C.SetYear(2008); }, 2008, 3, 15, "B"},
    {"Day beyond the month fires only before-change", 2008, 4, 15, [](TZKCalendar& C) { C.SetDay(31); }, 2008, 4, 15, "B"},
    {"Other index fires only before-change", 2008, 4, 15, [](TZKCalendar& C) { C.SetDateElement(4, 2); }, 2008, 4, 15, "B"},
    {"Year 2009 from 15 March 2008: change, month, year", 2008, 3, 15, [](TZKCalendar& C) { C.SetYear(2009); }, 2009, 3, 15, "BCMY"},
    {"Year from 29 February to a common year keeps the date", 2008, 2, 29, [](TZKCalendar& C) { C.SetYear(2009); }, 2008, 2, 29, "BCMY"},
    {"Year beyond the range keeps the date", 2008, 2, 10, [](TZKCalendar& C) { C.SetYear(10000); }, 2008, 2, 10, "BCMY"},
    {"Day 20", 2008, 3, 15, [](TZKCalendar& C) { C.SetDay(20); }, 2008, 3, 20, "BC"},
    {"Month 4", 2008, 3, 15, [](TZKCalendar& C) { C.SetMonth(4); }, 2008, 4, 15, "BCM"},
    {"SetDate on the same day stores nothing", 2008, 3, 15, [](TZKCalendar& C) { C.SetDate(EncodeDate(2008, 3, 15) + 0.9); }, 2008, 3, 15, ""},
    {"SetDate in the month", 2008, 3, 15, [](TZKCalendar& C) { C.SetDate(EncodeDate(2008, 3, 2)); }, 2008, 3, 2, "BC"},
    {"SetDate to another month", 2008, 3, 15, [](TZKCalendar& C) { C.SetDate(EncodeDate(2008, 7, 2)); }, 2008, 7, 2, "BCM"},
    {"SetDate January to January is a year change only", 2008, 1, 15, [](TZKCalendar& C) { C.SetDate(EncodeDate(2009, 1, 3)); }, 2009, 1, 3, "BCY"},
    {"SetDate with no date is ignored", 2008, 1, 15, [](TZKCalendar& C) { C.SetDate(std::numeric_limits<double>::quiet_NaN()); }, 2008, 1, 15, ""},
    {"SetDate beyond the range is ignored", 2008, 1, 15, [](TZKCalendar& C) { C.SetDate(DateUtils::MaxDateTime + 3); }, 2008, 1, 15, ""},
    {"Next month from 31 January clamps to 29 February", 2008, 1, 31, [](TZKCalendar& C) { C.ChangeMonth(1); }, 2008, 2, 29, "BBCM"},
    {"Previous month from 31 March clamps to 29 February", 2008, 3, 31, [](TZKCalendar& C) { C.ChangeMonth(-1); }, 2008, 2, 29, "BBCM"},
    {"Next month across the year end", 2008, 12, 15, [](TZKCalendar& C) { C.ChangeMonth(1); }, 2009, 1, 15, "BBCMY"},
    {"Previous month before the first date is dropped", 1, 1, 20, [](TZKCalendar& C) { C.ChangeMonth(-1); }, 1, 1, 20, "B"},
    {"Next month after the last date is dropped", 9999, 12, 20, [](TZKCalendar& C) { C.ChangeMonth(1); }, 9999, 12, 20, "B"},
    {"Left on 1 March goes to 29 February", 2008, 3, 1, [](TZKCalendar& C) { PressKey(C, Qt::Key_Left); }, 2008, 2, 29, "BBCMBC"},
    {"Right on 31 December goes to 1 January", 2008, 12, 31, [](TZKCalendar& C) { PressKey(C, Qt::Key_Right); }, 2009, 1, 1, "BCBBCMY"},
    {"Up in row 1 goes to the last day of the previous month", 2008, 5, 3, [](TZKCalendar& C) { PressKey(C, Qt::Key_Up); }, 2008, 4, 30, "BBCMBC"},
    {"Down in row 6 goes to the first of the next month", 2008, 3, 31, [](TZKCalendar& C) { PressKey(C, Qt::Key_Down); }, 2008, 4, 1, "BBCMBC"},
    {"Left in column 0 wraps to the previous row", 2008, 3, 2, [](TZKCalendar& C) { PressKey(C, Qt::Key_Left); }, 2008, 3, 1, "BC"},
    {"Right in column 6 wraps to the next row", 2008, 3, 8, [](TZKCalendar& C) { PressKey(C, Qt::Key_Right); }, 2008, 3, 9, "BC"},
    {"Left inside a row moves the cell and clicks", 2008, 3, 5, [](TZKCalendar& C) { PressKey(C, Qt::Key_Left); }, 2008, 3, 4, "KBC"},
    {"Right inside a row moves the cell and clicks", 2008, 3, 5, [](TZKCalendar& C) { PressKey(C, Qt::Key_Right); }, 2008, 3, 6, "KBC"},
    {"Up inside the month", 2008, 3, 15, [](TZKCalendar& C) { PressKey(C, Qt::Key_Up); }, 2008, 3, 8, "KBC"},
    {"Down inside the month", 2008, 3, 15, [](TZKCalendar& C) { PressKey(C, Qt::Key_Down); }, 2008, 3, 22, "KBC"},
    {"Up under a blank cell does nothing", 2008, 3, 2, [](TZKCalendar& C) { PressKey(C, Qt::Key_Up); }, 2008, 3, 2, ""},
    {"Down over a blank cell does nothing", 2008, 3, 25, [](TZKCalendar& C) { PressKey(C, Qt::Key_Down); }, 2008, 3, 25, ""},
    {"Other keys do nothing", 2008, 3, 25, [](TZKCalendar& C) { PressKey(C, Qt::Key_A); }, 2008, 3, 25, ""},
    {"Click on day 20: click first, then the change", 2008, 3, 15, [](TZKCalendar& C) { ClickDay(C, 20); }, 2008, 3, 20, "KBC"},
    {"Click on the selected day", 2008, 3, 15, [](TZKCalendar& C) { ClickDay(C, 15); }, 2008, 3, 15, "KB"},
    {"Click on a blank cell does nothing", 2008, 3, 15, [](TZKCalendar& C) { ClickAt(C, C.CellRect(0, 1).center()); }, 2008, 3, 15, ""},
    {"Click on the header does nothing", 2008, 3, 15, [](TZKCalendar& C) { ClickAt(C, C.CellRect(3, 0).center()); }, 2008, 3, 15, ""},
    {"Read-only refuses a click", 2008, 3, 15,
     [](TZKCalendar& C) {
         // The log is already attached when the action runs, so the empty expected string also
         // shows that setting the option fires nothing.
         C.SetCalendarOptions(C.CalendarOptions() + coReadOnly);
         ClickDay(C, 20);
     },
     2008, 3, 15, ""},
    {"Read-only refuses a cell move", 2008, 3, 15,
     [](TZKCalendar& C) {
         C.SetCalendarOptions(C.CalendarOptions() + coReadOnly);
         // 15 March 2008 is a Saturday in the last column, so Left would stay inside its row and
         // the month. That is a cell move, which read-only refuses.
         PressKey(C, Qt::Key_Left);
     },
     2008, 3, 15, ""},
    {"Read-only still lets the month steps of the keys through", 2008, 3, 1,
     [](TZKCalendar& C) {
         C.SetCalendarOptions(C.CalendarOptions() + coReadOnly);
         // From the 1st, Left leaves the month and so takes the month step instead of a cell move.
         // The date and the events are the same as in the row without read-only.
         PressKey(C, Qt::Key_Left);
     },
     2008, 2, 29, "BBCMBC"},
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in its
// messages. Without it the struct would be dumped as raw bytes.
void PrintTo(const TModelCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Holds no shared state: the test body builds its own calendar for every row, so rows cannot
// affect one another and may be reordered.
class CalendarModel : public testing::TestWithParam<TModelCase> {};

TEST_P(CalendarModel, DateAndEvents)
{
    const TModelCase& Case = GetParam();
    TZKCalendar Cal;
    // Needed for the row that starts in December 9999. Just this exception type is caught, so a
    // different one thrown while selecting still fails the test. The action further down runs
    // outside the try block.
    try {
        Select(Cal, Case.Y, Case.M, Case.D);
    } catch (const TimeFunc::E_OutOfAlgorithRange&) {
        // Years after 3000 have no season starts; the date is selected all the same.
    }
    // Attached after the selection, so that the events fired while setting up the start date do
    // not get into the compared string.
    TEventLog Log;
    Log.Attach(Cal);
    Case.Action(Cal);
    EXPECT_EQ(Cal.Year(), Case.EY);
    EXPECT_EQ(Cal.Month(), Case.EM);
    EXPECT_EQ(Cal.Day(), Case.ED);
    EXPECT_EQ(Log.Text, Case.Events);
    // The current cell always shows the selected day.
    EXPECT_EQ(Cal.CellText(Cal.Col(), Cal.Row()), QString::number(Cal.Day()));
}

// GoogleTest accepts letters, digits and underscores in these names and needs them to be unique,
// so the other characters are dropped. Row names must therefore differ in more than punctuation:
// "Day -3 is ignored without event" becomes "Day3isignoredwithoutevent" and would collide with a
// row for day 3 worded the same way.
INSTANTIATE_TEST_SUITE_P(Cases, CalendarModel, testing::ValuesIn(ModelCases),
                         [](const testing::TestParamInfo<TModelCase>& Info) {
                             std::string Name;
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can hold.
                             for (const char* P = Info.param.Name; *P; ++P)
                                 if (std::isalnum(static_cast<unsigned char>(*P)))
                                     Name += *P;
                             return Name;
                         });

// Dates are day numbers with the time as the fraction, so 0.25 is six in the morning. SetDate
// stores the fraction it is given, whereas SetDay puts the current time of day on the new date.
TEST(CalendarModelTime, WritersTakeTheClockTimeOfDaySetDateKeepsItsOwn)
{
    TZKCalendar Cal;
    Cal.SetDate(EncodeDate(2008, 3, 15) + 0.25);
    EXPECT_EQ(Cal.Date(), EncodeDate(2008, 3, 15) + 0.25);
    // The same day at another time stores nothing, not even the time.
    Cal.SetDate(EncodeDate(2008, 3, 15) + 0.75);
    EXPECT_EQ(Cal.Date(), EncodeDate(2008, 3, 15) + 0.25);

    // The clock is read on both sides of the write, so the stored time must lie between the two
    // readings however slowly the test runs.
    const double Before = DateUtils::TimeNow();
    Cal.SetDay(16);
    const double After = DateUtils::TimeNow();
    const double TimeOfDay = Cal.Date() - EncodeDate(2008, 3, 16);
    // If midnight passes between the readings, After is smaller than Before and the two no longer
    // enclose the stored time, so the comparison is skipped. The tolerance of 1e-9 day is below a
    // tenth of a millisecond and absorbs the rounding from subtracting the whole days.
    if (After >= Before) { // not across midnight
        EXPECT_GE(TimeOfDay, Before - 1e-9);
        EXPECT_LE(TimeOfDay, After + 1e-9);
    }
}

// The write to day 20 calls the handler, which logs C20 and writes day 21. That calls the handler
// again, nested, which logs C21 before the outer call goes on. The calendar must therefore have
// its new date in place before it announces it, and must end on the inner write's day.
TEST(CalendarModelEvents, HandlersMayWriteTheCalendarAgain)
{
    TZKCalendar Cal;
    Select(Cal, 2008, 3, 15);
    std::string Log;
    // Like the main window: the change handler reads and writes the calendar again, nested.
    Cal.OnChange = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &Cal);
        Log += "C" + std::to_string(Cal.Day());
        // The nested call sees 21 and writes no further day, which ends the recursion.
        if (Cal.Day() == 20)
            Cal.SetDay(21);
        Cal.UpdateCalendar(2);
    };
    // Both writes stay in March, so a month event caused by the nesting would show up as an M in
    // the log.
    Cal.OnMonthChange = [&](QObject*) { Log += "M"; };
    Cal.SetDay(20);
    EXPECT_EQ(Log, "C20C21");
    EXPECT_EQ(Cal.Day(), 21);
    EXPECT_EQ(Cal.CellText(Cal.Col(), Cal.Row()), "21");
}

// Assigning nullptr destroys the function stored in OnChange while its body is still running. The
// calendar has to cope with a handler that is gone by the time the call returns.
TEST(CalendarModelEvents, HandlerMayReplaceItselfWhileRunning)
{
    TZKCalendar Cal;
    Select(Cal, 2008, 3, 15);
    int Calls = 0;
    Cal.OnChange = [&](QObject*) {
        ++Calls;
        Cal.OnChange = nullptr;
    };
    Cal.SetDay(3);
    // This is a real day change as well, so the count would reach 2 if the replaced handler were
    // still called.
    Cal.SetDay(4);
    EXPECT_EQ(Calls, 1);
}

// A cell's day is the offset plus the column plus 7 for each row below the first. With offset -5,
// column 6 of row 1 gives 1, and column 0 of row 6 gives -5 + 0 + 35 = 30. Column 2 of row 6 gives
// 32, which is past the month's end and therefore blank.
TEST(CalendarModelCells, SixRowMonthAndHeader)
{
    TZKCalendar Cal;
    Select(Cal, 2008, 3, 10); // 1 March 2008 is a Saturday
    EXPECT_EQ(Cal.MonthOffset(), -5);
    for (int C = 0; C < 6; ++C)
        EXPECT_EQ(Cal.CellText(C, 1), "") << C;
    EXPECT_EQ(Cal.CellText(6, 1), "1");
    EXPECT_EQ(Cal.CellText(0, 6), "30");
    EXPECT_EQ(Cal.CellText(1, 6), "31");
    EXPECT_EQ(Cal.CellText(2, 6), "");
    // Column 7 is outside the grid, yet the formula would give -5 + 7 + 14 = 16, a valid day. The
    // column has to be checked by itself.
    EXPECT_EQ(Cal.CellText(7, 3), "");
    // The locale's abbreviated names (the tests run in en_US.UTF-8).
    const char* const Names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int C = 0; C < 7; ++C)
        EXPECT_EQ(Cal.CellText(C, 0), Names[C]) << C;
}

// Moving the start of the week shifts the columns but is no date change, so it stays silent. The
// selected cell has to move all the same: the 15th goes from column 6 to column 5.
TEST(CalendarModelCells, StartOfWeekRebuildsTheGridAndKeepsTheDate)
{
    TZKCalendar Cal;
    Select(Cal, 2008, 3, 15);
    TEventLog Log;
    Log.Attach(Cal);
    Cal.SetStartOfWeek(dowMonday);
    EXPECT_EQ(Log.Text, "");
    // Select leaves the time at noon, hence the half day. It has to survive the rebuild too.
    EXPECT_EQ(Cal.Date(), EncodeDate(2008, 3, 15) + 0.5);
    EXPECT_EQ(Cal.MonthOffset(), -4);
    const char* const Names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int C = 0; C < 7; ++C)
        EXPECT_EQ(Cal.CellText(C, 0), Names[C]) << C;
    // Checked with the new offset: -4 + 5 + 14 = 15, which is column 5 of row 3.
    EXPECT_EQ(Cal.Col(), 5);
    EXPECT_EQ(Cal.Row(), 3);
    EXPECT_EQ(Cal.CellText(Cal.Col(), Cal.Row()), "15");
}

// Weekdays count from 1 for Sunday. The offset is 1 minus the column that the first of the month
// falls into, so it runs from 1 (first column) down to -5 (last column). A Tuesday in a week
// starting on Thursday lies in column 5, giving -4.
TEST(CalendarCellMapping, MonthOffsetByFirstWeekday)
{
    const struct {
        int FirstWeekday;
        TDayOfWeek Start;
        int Offset;
    } Cases[] = {
        {1, dowSunday, 1}, {1, dowMonday, -5}, {7, dowSunday, -5}, {2, dowMonday, 1},
        {4, dowSunday, -2}, {7, dowSaturday, 1}, {1, dowSaturday, 0}, {3, dowThursday, -4},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(TZKCalendar::MonthOffsetOf(C.FirstWeekday, C.Start), C.Offset)
            << C.FirstWeekday << " " << int(C.Start);
}

// Runs through all seven offsets and all four month lengths, so every month layout that can occur
// is covered.
TEST(CalendarCellMapping, CellOfDayAndDayOfCellAreInverse)
{
    for (int Offset = -5; Offset <= 1; ++Offset) {
        for (int Days = 28; Days <= 31; ++Days) {
            int Shown = 0;
            for (int R = 1; R <= 6; ++R) {
                for (int C = 0; C < 7; ++C) {
                    const int N = TZKCalendar::DayOfCell(C, R, Offset, Days);
                    if (N == 0)
                        continue;
                    ++Shown;
                    // Start values that no cell has, so an output that CellOfDay left unset would
                    // fail the comparison.
                    int C2 = -1, R2 = -1;
                    TZKCalendar::CellOfDay(N, Offset, C2, R2);
                    EXPECT_EQ(C2, C);
                    EXPECT_EQ(R2, R);
                }
            }
            // The count shows that six rows suffice for every layout. The longest case, offset -5
            // with 31 days, ends in column 1 of row 6. A day shown in two cells would already have
            // failed above, as CellOfDay gives one cell per day.
            EXPECT_EQ(Shown, Days) << Offset << " " << Days;
            EXPECT_EQ(TZKCalendar::DayOfCell(3, 0, Offset, Days), 0);
        }
    }
}

TEST(CalendarCreate, Defaults)
{
    TZKCalendar Cal;
    // Read after the calendar took its own date, so midnight may fall in between. The date check
    // below allows one day of difference for that reason.
    const double Before = DateUtils::Today();
    EXPECT_EQ(Cal.CalendarOptions(), TCalendarOptions({coAutoDeleteMarks, coCalcAstroData, coCalcHolidays, coGridLines,
                                                       coFrameSelection, coShowMarks, coUseCurrentDate}));
    // All eight option bits except 0x10, which is coReadOnly.
    EXPECT_EQ(Cal.CalendarOptions().Bits(), 0xEF);
    EXPECT_EQ(Cal.StartOfWeek(), dowSunday);
    EXPECT_FALSE(Cal.SaturdayAsSunday());
    EXPECT_EQ(Cal.DrawStyle(), cdsColorGrid);
    EXPECT_EQ(Cal.Latitude(), 51.6f);
    EXPECT_EQ(Cal.Longitude(), -7.5f);
    EXPECT_EQ(Cal.GermanState(), gsNordrhein_Westfalen);
    EXPECT_EQ(Cal.ColCount(), 7);
    EXPECT_EQ(Cal.RowCount(), 7);
    EXPECT_EQ(Cal.FixedRows(), 1);
    EXPECT_EQ(Cal.GridLineWidth(), 1);
    EXPECT_EQ(Cal.width(), 192);
    EXPECT_EQ(Cal.height(), 115);
    // Six one-pixel lines separate the seven columns, and the division rounds down: (192 - 6) / 7
    // is 26, with 4 pixels left over. The rows follow the same rule: (115 - 6) / 7 is 15.
    EXPECT_EQ(Cal.DefaultColWidth(), (192 - 6) / 7);
    EXPECT_EQ(Cal.DefaultRowHeight(), (115 - 6) / 7);
    EXPECT_TRUE(Cal.DefaultDrawing());
    EXPECT_EQ(Cal.Options(), TGridBase::goFixedVertLine | TGridBase::goFixedHorzLine | TGridBase::goVertLine |
                                 TGridBase::goHorzLine | TGridBase::goDrawFocusSelected);
    EXPECT_LE(std::abs(std::floor(Cal.Date()) - Before), 1.0);
    EXPECT_EQ(Cal.CellText(Cal.Col(), Cal.Row()), QString::number(Cal.Day()));
    // Indexes outside the date elements read as -1. Writing to index 4 likewise leaves the date
    // alone, as the model table shows.
    EXPECT_EQ(Cal.GetDateElement(0), -1);
    EXPECT_EQ(Cal.GetDateElement(4), -1);

    const struct {
        TCalendarColors* Set;
        TColor Headers, Holiday, Marked, Selected, Standard, Today, Weekend;
    } Colors[] = {
        {Cal.BackgroundColors(), clBtnFace, clWindow, clAqua, clHighlight, clWindow, clWindow, clWindow},
        {Cal.TextColors(), clBtnText, clRed, clWindowText, clHighlightText, clWindowText, clBlue, clMaroon},
    };
    for (const auto& C : Colors) {
        EXPECT_EQ(C.Set->Headers(), C.Headers);
        EXPECT_EQ(C.Set->Holiday(), C.Holiday);
        EXPECT_EQ(C.Set->Marked(), C.Marked);
        EXPECT_EQ(C.Set->Selected(), C.Selected);
        EXPECT_EQ(C.Set->Standard(), C.Standard);
        EXPECT_EQ(C.Set->Today(), C.Today);
        EXPECT_EQ(C.Set->Weekend(), C.Weekend);
    }
    EXPECT_EQ(TCalendarColors(), *Cal.BackgroundColors()) << "a new colour set holds the background defaults";
}

// The calendar is shown first because a hidden widget receives a new size only with its first
// paint, and the cell sizes would lag behind the resize calls.
TEST(CalendarSize, CellsFollowTheClientSize)
{
    TZKCalendar Cal;
    Cal.show();
    const struct {
        int W, H;
    } Sizes[] = {{300, 200}, {192, 115}, {71, 50}, {5, 5}};
    // The last size is smaller than the six grid lines together, so the cells must shrink to 0 and
    // not go negative. In the first one, 294 / 7 gives columns of 42 pixels.
    for (const auto& S : Sizes) {
        Cal.resize(S.W, S.H);
        EXPECT_EQ(Cal.DefaultColWidth(), std::max(0, (S.W - 6) / 7)) << S.W;
        EXPECT_EQ(Cal.DefaultRowHeight(), std::max(0, (S.H - 6) / 7)) << S.H;
    }
}

// Turning coUseCurrentDate back on replaces the date with today's without firing an event, unlike
// an ordinary date write. The log stays attached to the end, so the later option changes are held
// to the same silence.
TEST(CalendarOptionsWriter, CurrentDateAndGridLines)
{
    TZKCalendar Cal;
    TEventLog Log;
    Select(Cal, 2008, 7, 1);
    Cal.SetDay(2); // the first explicit write drops coUseCurrentDate
    EXPECT_FALSE(Cal.CalendarOptions().Contains(coUseCurrentDate));
    // Taken while the calendar still shows 2008, to be compared after the jump to the current
    // year.
    const int OldSpring = Cal.SpringStart();
    Log.Attach(Cal);

    Cal.SetCalendarOptions(Cal.CalendarOptions() + coUseCurrentDate);
    EXPECT_EQ(Log.Text, "");
    EXPECT_EQ(std::floor(Cal.Date()), DateUtils::Today());
    // The season starts follow the year that "now" brought.
    EXPECT_NE(Cal.SpringStart(), OldSpring);
    int Y, M, D;
    DateUtils::DecodeDate(Cal.SpringStart(), Y, M, D);
    EXPECT_EQ(Y, Cal.Year());
    EXPECT_EQ(Cal.Season(), Cal.SeasonOf(Cal.Date()));

    Cal.SetCalendarOptions(Cal.CalendarOptions() - coGridLines);
    // coGridLines governs the lines between the day cells. The lines of the fixed header row keep
    // their own flags and must stay on.
    EXPECT_EQ(Cal.Options() & (TGridBase::goVertLine | TGridBase::goHorzLine), 0u);
    EXPECT_NE(Cal.Options() & TGridBase::goFixedVertLine, 0u);
    EXPECT_NE(Cal.Options() & TGridBase::goFixedHorzLine, 0u);
    Cal.SetCalendarOptions(Cal.CalendarOptions() + coGridLines);
    EXPECT_NE(Cal.Options() & TGridBase::goVertLine, 0u);
    EXPECT_NE(Cal.Options() & TGridBase::goHorzLine, 0u);
    // coCalcHolidays is stored and has no other effect.
    Cal.SetCalendarOptions(Cal.CalendarOptions() - coCalcHolidays);
    EXPECT_FALSE(Cal.CalendarOptions().Contains(coCalcHolidays));
    EXPECT_EQ(Log.Text, "");
}

// A new state sets the coordinates and logs "BC" although the date is the same; setting the state
// it already has logs nothing. Neighbouring rows must therefore name different states, and the
// first must differ from the default, gsNordrhein_Westfalen. Eastern longitudes are negative here:
// Berlin is -13.4.
TEST(CalendarGermanState, MovesThePlaceAndAnnounces)
{
    const struct {
        TGermanState State;
        float Lat, Lon;
    } Cases[] = {
        {gsBayern, 48.8f, -11.5f}, {gsBerlin, 52.5f, -13.4f}, {gsSchleswig_Holstein, 54.3f, -10.2f},
        {gsNone, -1.0f, -1.0f},    {gsThueringen, 51.0f, -11.0f}, {gsBaden_Wuerttemberg, 48.6f, -9.0f},
    };
    TZKCalendar Cal;
    for (const auto& C : Cases) {
        TEventLog Log;
        Log.Attach(Cal);
        Cal.SetGermanState(C.State);
        EXPECT_EQ(Cal.GermanState(), C.State);
        EXPECT_EQ(Cal.Latitude(), C.Lat);
        EXPECT_EQ(Cal.Longitude(), C.Lon);
        EXPECT_EQ(Log.Text, "BC");
        // Emptied so that the second write of the same state is judged alone.
        Log.Text.clear();
        Cal.SetGermanState(C.State);
        EXPECT_EQ(Log.Text, "");
    }
}

TEST(CalendarMarks, StoredPerDayClearedByMonthSteps)
{
    TZKCalendar Cal;
    Select(Cal, 2008, 1, 31);
    Cal.SetMarked(5, true);
    Cal.SetMarked(31, true);
    Cal.SetMarked(0, true);  // ignored
    Cal.SetMarked(32, true); // ignored
    Cal.SetMarked(-7, true); // ignored
    EXPECT_TRUE(Cal.Marked(5));
    EXPECT_TRUE(Cal.Marked(31));
    EXPECT_FALSE(Cal.Marked(6));
    EXPECT_FALSE(Cal.Marked(0));
    EXPECT_FALSE(Cal.Marked(32));

    Cal.SetDay(20); // no month step: the marks stay
    EXPECT_TRUE(Cal.Marked(5));
    // Back to the 31st, so that the next line asks for 31 February. The date then stays in
    // January, but the marks are cleared as for a completed step.
    Cal.SetDay(31);
    Cal.SetMonth(2); // impossible date, yet a month step
    EXPECT_EQ(Cal.Month(), 1);
    EXPECT_FALSE(Cal.Marked(5));
    EXPECT_FALSE(Cal.Marked(31));

    // Without this option marks belong to a day number and not to a date: the mark set on 7
    // January is still there on 7 February.
    Cal.SetCalendarOptions(Cal.CalendarOptions() - coAutoDeleteMarks);
    Cal.SetMarked(7, true);
    Cal.ChangeMonth(1);
    EXPECT_EQ(Cal.Month(), 2);
    EXPECT_TRUE(Cal.Marked(7));
    Cal.SetMarked(7, false);
    EXPECT_FALSE(Cal.Marked(7));
}

// The operators act as set operations: + adds, - removes and * keeps the common members. An
// option's bit is its position in the list, so reordering the enumerators would change the values
// checked here.
TEST(CalendarOptionsSet, OneBitPerOption)
{
    TCalendarOptions Set;
    EXPECT_TRUE(Set.Empty());
    const TCalendarOption All[] = {coAutoDeleteMarks, coCalcAstroData, coCalcHolidays, coGridLines,
                                   coReadOnly,        coFrameSelection, coShowMarks,   coUseCurrentDate};
    for (int I = 0; I < 8; ++I) {
        const TCalendarOptions One = TCalendarOptions() + All[I];
        EXPECT_EQ(One.Bits(), 1u << I);
        EXPECT_TRUE(One.Contains(All[I]));
        EXPECT_TRUE((One - All[I]).Empty());
        Set = Set + All[I];
    }
    EXPECT_EQ(Set.Bits(), 0xFF);
    EXPECT_EQ((Set - TCalendarOptions({coReadOnly})).Bits(), 0xEF);
    // coReadOnly is 0x10 and coGridLines 0x08. Both are in the full set, so the intersection is
    // 0x18.
    EXPECT_EQ((Set * TCalendarOptions({coReadOnly, coGridLines})).Bits(), 0x18);
    EXPECT_EQ(TCalendarOptions::FromBits(0x12), TCalendarOptions({coCalcAstroData, coReadOnly}));
}

} // namespace

// A month step into every month of the year, forward and back, from the last days of the month
// before or after: the day stays where the target month has it, else the month's last day comes
// (30 in April, June, September and November; 28, or 29 in a leap year, in February).
TEST(CalendarMonthStep, IntoEveryMonthKeepsTheDayOrTakesTheLastOne)
{
    struct Case {
        int Y, M, D, Delta;
        int EY, EM, ED;
    };
    // Ordered by target month. 1900 is divisible by 100 but not by 400 and so has no 29 February,
    // while 2000 has one. Being on a month's last day is not carried over: 30 April steps back to
    // 30 March, not to the 31st.
    const Case Cases[] = {
        {2023, 12, 31, 1, 2024, 1, 31},  {2024, 2, 29, -1, 2024, 1, 29},
        {2023, 1, 31, 1, 2023, 2, 28},   {2024, 1, 31, 1, 2024, 2, 29},   {2024, 3, 31, -1, 2024, 2, 29},
        {1900, 1, 31, 1, 1900, 2, 28},   {2000, 1, 31, 1, 2000, 2, 29},   {2023, 3, 30, -1, 2023, 2, 28},
        {2024, 2, 29, 1, 2024, 3, 29},   {2024, 4, 30, -1, 2024, 3, 30},
        {2024, 3, 31, 1, 2024, 4, 30},   {2024, 5, 31, -1, 2024, 4, 30},
        {2024, 4, 30, 1, 2024, 5, 30},   {2024, 6, 30, -1, 2024, 5, 30},
        {2024, 5, 31, 1, 2024, 6, 30},   {2024, 7, 31, -1, 2024, 6, 30},
        {2024, 6, 30, 1, 2024, 7, 30},   {2024, 8, 31, -1, 2024, 7, 31},
        {2024, 7, 31, 1, 2024, 8, 31},   {2024, 9, 30, -1, 2024, 8, 30},
        {2024, 8, 31, 1, 2024, 9, 30},   {2024, 10, 31, -1, 2024, 9, 30},
        {2024, 9, 30, 1, 2024, 10, 30},  {2024, 11, 30, -1, 2024, 10, 30},
        {2024, 10, 31, 1, 2024, 11, 30}, {2024, 12, 31, -1, 2024, 11, 30},
        {2024, 11, 30, 1, 2024, 12, 30}, {2025, 1, 31, -1, 2024, 12, 31},
    };
    for (const Case& C : Cases) {
        TZKCalendar Cal;
        Select(Cal, C.Y, C.M, C.D);
        // Stops the test if the start day was not taken, since the step would then begin from a
        // wrong date and its results would mean nothing.
        ASSERT_EQ(Cal.Day(), C.D);
        Cal.ChangeMonth(C.Delta);
        const std::string What = std::to_string(C.Y) + '-' + std::to_string(C.M) + '-' + std::to_string(C.D)
                               + (C.Delta > 0 ? " forward" : " back");
        EXPECT_EQ(Cal.Year(), C.EY) << What;
        EXPECT_EQ(Cal.Month(), C.EM) << What;
        EXPECT_EQ(Cal.Day(), C.ED) << What;
    }
}
