// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar as a screen reader meets it: a table of cells named by their full weekday or
// date, whose newly selected date is told as the focused cell after every arrow and Page key.
// Weekdays and dates are the real calendar's, written out in the test locale (en_US).
#include "AccessRecorder.h"
#include "CalendarFixture.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// The fixture puts the calendar and a second focusable widget in one window, so that focus can
// move between them. Window must stay the first member: it is the parent of Cal and Other, so it
// has to exist before their initializers run. It also deletes both as its children, which is why
// the raw pointers are never freed here.
struct CalendarAccess : testing::Test {
    QWidget Window;
    TZKCalendar* Cal = new TZKCalendar(&Window);
    QWidget* Other = new QWidget(&Window);
    CalendarAccess()
    {
        Window.resize(300, 200);
        // A plain QWidget takes no focus by default; this makes Other a real place for the user to
        // be.
        Other->setFocusPolicy(Qt::StrongFocus);
        Other->move(0, 150);
    }
    std::string Described() const
    {
        return QAccessible::queryAccessibleInterface(Cal)->text(QAccessible::Description).toStdString();
    }
};

} // namespace

// Each case selects a start date, presses one key on the focused calendar and compares both the
// date reached and what was told.
TEST_F(CalendarAccess, EveryArrowAndPageKeySpeaksTheNewDateOnce)
{
    // Up and Down that leave the grid go to the nearest day of the next month, not a week on: up
    // from 3 May gives 30 April, down from 31 March gives 1 April. 25 March 2008 differs because
    // the cell below it lies in the sixth row but would be day 32, a blank, so the date stays.
    const struct {
        const char* What;
        int Y, M, D, Key;
        int EY, EM, ED;
        const char* Spoken; // nullptr: the date stays and nothing is spoken
    } Cases[] = {
        {"right inside a row", 2008, 3, 5, Qt::Key_Right, 2008, 3, 6, "Thursday, March 6, 2008"},
        {"left on the first", 2008, 3, 1, Qt::Key_Left, 2008, 2, 29, "Friday, February 29, 2008"},
        {"right on the last of the year", 2008, 12, 31, Qt::Key_Right, 2009, 1, 1, "Thursday, January 1, 2009"},
        {"up in the first week row", 2008, 5, 3, Qt::Key_Up, 2008, 4, 30, "Wednesday, April 30, 2008"},
        {"down in the sixth week row", 2008, 3, 31, Qt::Key_Down, 2008, 4, 1, "Tuesday, April 1, 2008"},
        {"down inside the month", 2008, 3, 15, Qt::Key_Down, 2008, 3, 22, "Saturday, March 22, 2008"},
        {"page down keeps the day", 2008, 3, 15, Qt::Key_PageDown, 2008, 4, 15, "Tuesday, April 15, 2008"},
        {"page up keeps the day", 2008, 3, 15, Qt::Key_PageUp, 2008, 2, 15, "Friday, February 15, 2008"},
        {"page down into a shorter month", 2008, 1, 31, Qt::Key_PageDown, 2008, 2, 29, "Friday, February 29, 2008"},
        {"page up over the new year", 2009, 1, 10, Qt::Key_PageUp, 2008, 12, 10,
         "Wednesday, December 10, 2008"},
        // February and March 2009 both begin on a Sunday: the day stays in the same cell.
        {"page down to the same cell", 2009, 2, 15, Qt::Key_PageDown, 2009, 3, 15, "Sunday, March 15, 2009"},
        {"down over a blank cell", 2008, 3, 25, Qt::Key_Down, 2008, 3, 25, nullptr},
    };
    TAccessRecorder Recorder;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        Select(*Cal, C.Y, C.M, C.D);
        TAccessRecorder::Focus(Cal);
        // Selecting and focusing can record events too; clearing here leaves only those the key
        // causes.
        Recorder.Events.clear();
        PressKey(*Cal, C.Key);
        TAccessRecorder::Settle();
        EXPECT_EQ(Cal->Year(), C.EY);
        EXPECT_EQ(Cal->Month(), C.EM);
        EXPECT_EQ(Cal->Day(), C.ED);
        // The whole list is compared, so a date told twice fails just as silence does.
        EXPECT_EQ(Recorder.Focused(), C.Spoken ? Names{C.Spoken} : Names{});
        // With nothing spoken there is no focus event to look into.
        if (!C.Spoken)
            continue;
        const TAccessEvent Told = Recorder.Last(QAccessible::Focus);
        EXPECT_EQ(Told.Role, QAccessible::Cell);
        EXPECT_TRUE(Told.Focused);
        EXPECT_TRUE(Told.Selected);
        EXPECT_EQ(Described(), C.Spoken) << "the calendar describes the date its cell speaks";
    }
}

TEST_F(CalendarAccess, TabSpeaksTheCalendarThenTheSelectedDate)
{
    Cal->setAccessibleName(QStringLiteral("Day"));
    Select(*Cal, 2008, 3, 14);
    TAccessRecorder Recorder;
    // Focus starts elsewhere, because focusing a widget that already has the focus changes
    // nothing.
    TAccessRecorder::Focus(Other);
    Recorder.Events.clear();
    TAccessRecorder::Focus(Cal);
    EXPECT_EQ(Recorder.Focused(), (Names{"Day", "Friday, March 14, 2008"}));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Cal)->role(), QAccessible::Table);
}

TEST_F(CalendarAccess, ADateSetFromElsewhereIsASelectionNotAFocus)
{
    TAccessRecorder Recorder;
    TAccessRecorder::Focus(Other);
    Select(*Cal, 2008, 3, 14);
    TAccessRecorder::Settle();
    // Cleared only after settling, so that the first selection is not counted with the month
    // change.
    Recorder.Events.clear();
    // The day is kept: Friday 14 March becomes Monday 14 April.
    Cal->SetMonth(4); // as the month list does
    TAccessRecorder::Settle();
    EXPECT_EQ(Recorder.Focused(), Names{}) << "the reader stays with the control the user is in";
    EXPECT_EQ(Recorder.Names(QAccessible::Selection), Names{"Monday, April 14, 2008"});
}

TEST_F(CalendarAccess, CellsAreNamedByFullWeekdayAndDate)
{
    Select(*Cal, 2008, 3, 14); // 1 March 2008 is a Saturday
    const struct {
        TDayOfWeek Start;
        int Col, Row;
        QAccessible::Role Role;
        // An empty name marks a blank cell, which must not be focusable.
        const char* Name;
        bool Focusable;
    } Cases[] = {
        {dowSunday, 0, 0, QAccessible::ColumnHeader, "Sunday", false},
        {dowSunday, 6, 0, QAccessible::ColumnHeader, "Saturday", false},
        // A blank before the month: nameless, and so no place for a reader to land.
        {dowSunday, 0, 1, QAccessible::Cell, "", false},
        {dowSunday, 6, 1, QAccessible::Cell, "Saturday, March 1, 2008", true},
        {dowSunday, 1, 6, QAccessible::Cell, "Monday, March 31, 2008", true},
        {dowSunday, 2, 6, QAccessible::Cell, "", false}, // a blank after it
        {dowMonday, 0, 0, QAccessible::ColumnHeader, "Monday", false},
        {dowMonday, 5, 1, QAccessible::Cell, "Saturday, March 1, 2008", true},
        {dowMonday, 0, 6, QAccessible::Cell, "Monday, March 31, 2008", true},
    };
    QAccessibleInterface* Table = QAccessible::queryAccessibleInterface(Cal);
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Col << "," << C.Row << " week from " << int(C.Start));
        Cal->SetStartOfWeek(C.Start);
        // Children are numbered row by row, seven to a row, with the weekday headings as row 0.
        // With weeks from Sunday, 1 March is column 6 of row 1, child 13; from Monday it is column
        // 5, child 12.
        QAccessibleInterface* Cell = Table->child(C.Row * 7 + C.Col);
        ASSERT_NE(Cell, nullptr);
        EXPECT_EQ(Cell->role(), C.Role);
        EXPECT_EQ(Cell->text(QAccessible::Name).toStdString(), C.Name);
        EXPECT_EQ(bool(Cell->state().focusable), C.Focusable);
    }
}

TEST_F(CalendarAccess, NoFocusableCellIsNamelessInAnyMonth)
{
    // Months with few and many blanks (a 31-day month has 11), both starts of the week.
    const struct {
        int Y, M;
        TDayOfWeek Start;
        // Days and Blanks add up to the 42 cells of six weeks: 31 + 11, or 28 + 14.
        int Days, Blanks;
    } Cases[] = {
        {2027, 1, dowSunday, 31, 11}, {2027, 1, dowMonday, 31, 11}, {2009, 2, dowSunday, 28, 14},
        {2008, 3, dowSunday, 31, 11}, {2010, 5, dowMonday, 31, 11},
    };
    QAccessibleInterface* Table = QAccessible::queryAccessibleInterface(Cal);
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << " week from " << int(C.Start));
        Cal->SetStartOfWeek(C.Start);
        Select(*Cal, C.Y, C.M, 1);
        int Named = 0, Blanks = 0;
        // Starts at 7 to pass over the weekday headings, which have names but are no dates.
        for (int Index = 7; Index < Table->childCount(); ++Index) {
            QAccessibleInterface* Cell = Table->child(Index);
            ASSERT_NE(Cell, nullptr);
            const bool Nameless = Cell->text(QAccessible::Name).isEmpty();
            EXPECT_FALSE(Nameless && Cell->state().focusable) << "cell " << Index << " is focusable and nameless";
            // A cell with a name that cannot be focused counts in neither total, so a date out of
            // the reader's reach makes Named fall short of Days.
            Named += !Nameless && Cell->state().focusable;
            Blanks += Nameless;
        }
        EXPECT_EQ(Named, C.Days);
        EXPECT_EQ(Blanks, C.Blanks);
    }
}
