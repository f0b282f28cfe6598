// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Picking the date in the year and month lists and the calendar, and the date refresh.
#include "behaviour_fixture.h"

#include "DateUtils.h"
#include "Lunation.h"
#include "TTrayIcon.h"

#include <QKeyEvent>

#include <ctime>
#include <optional>
#include <vector>

namespace {

class Dates : public BehaviourTest {
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        FinishStartUp();
    }
    // The user moves the calendar's selection with an arrow key.
    void Key(int key) const
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(Calendar(), &press);
    }
    // The user picks the place in the degree lists.
    void PickPlace(const char* latitude, const char* longitude)
    {
        PickRow(List("ListLat1"), QString::fromUtf8(latitude));
        PickRow(List("ListLong1"), QString::fromUtf8(longitude));
    }
    static QString SelectedText(TListBox* list) { return list->Item(list->ItemIndex()); }
};

} // namespace

TEST_F(Dates, MonthPickLowersTheDayFirst)
{
    // The slot is the one the slot tables give the shown day, from its phase number and the next
    // day's as worked out apart from this program with exact fractions of the mean-lunation formula.
    struct Case {
        int year, month, day;
        int pickedMonth;
        int shownDay;
        int slot;
    };
    const Case cases[] = {
        {2026, 1, 31, 4, 30, 15},  {2026, 1, 31, 6, 30, 17},  {2026, 3, 29, 2, 28, 12}, {2026, 3, 31, 2, 28, 12},
        {2024, 3, 29, 2, 28, 22},  {2024, 3, 30, 2, 28, 22},  {2024, 3, 31, 2, 28, 22}, {2026, 5, 31, 11, 30, 24},
        {2026, 1, 15, 4, 15, 30},  {2026, 4, 30, 5, 30, 16},  {2026, 2, 28, 3, 28, 11},
    };
    for (const Case& c : cases) {
        ShowDate(c.year, c.month, c.day);
        ASSERT_EQ(Calendar()->Day(), c.day);
        PickRow(List("ListBox2"), QString::number(c.pickedMonth));
        const std::string when = std::to_string(c.year) + '-' + std::to_string(c.month) + '-' + std::to_string(c.day)
                               + " to month " + std::to_string(c.pickedMonth);
        EXPECT_EQ(Calendar()->Year(), c.year) << when;
        EXPECT_EQ(Calendar()->Month(), c.pickedMonth) << when;
        EXPECT_EQ(Calendar()->Day(), c.shownDay) << when;
        // The phase display followed to the new date.
        EXPECT_EQ(Form->State.SelectedMonth, c.pickedMonth) << when;
        EXPECT_EQ(Form->State.SelectedDay, c.shownDay) << when;
        EXPECT_EQ(Form->State.TargetSlot, c.slot) << when;
    }
    EXPECT_TRUE(Recorder.Messages.isEmpty()) << Recorder.Messages.join(QLatin1Char('|')).toStdString();
}

// Every month of the list picked from a day 31, 30, 29 (in a leap and a common year) and 28:
// only April, June, September and November lower a 31 to 30, and February lowers anything above
// 28 to 28, even in a leap year; every other month keeps the day.
TEST_F(Dates, EveryMonthPickedFromTheMonthsLastDays)
{
    struct Case {
        int year, month, day;
        int shownDay[12]; // for months 1 … 12
        int slot[12];     // the slot tables' choice for that day (phase numbers as in the test above)
    };
    const Case cases[] = {
        {2026, 1, 31, {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}, {15, 12, 15, 15, 17, 17, 21, 22, 22, 24, 24, 25}},
        {2026, 3, 30, {30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}, {14, 12, 14, 15, 16, 17, 19, 21, 22, 23, 24, 24}},
        {2024, 1, 29, {29, 28, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29}, {22, 22, 23, 24, 24, 26, 26, 27, 29, 29, 30, 31}},
        {2026, 1, 29, {29, 28, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29}, {12, 12, 12, 14, 15, 17, 17, 19, 22, 22, 23, 24}},
        {2026, 1, 28, {28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28}, {11, 12, 11, 12, 14, 15, 16, 17, 21, 21, 22, 23}},
    };
    for (const Case& c : cases) {
        for (int picked = 1; picked <= 12; ++picked) {
            ShowDate(c.year, c.month, c.day);
            ASSERT_EQ(Calendar()->Day(), c.day);
            PickRow(List("ListBox2"), QString::number(picked));
            const std::string when = std::to_string(c.year) + '-' + std::to_string(c.month) + '-'
                                   + std::to_string(c.day) + " to month " + std::to_string(picked);
            EXPECT_EQ(Calendar()->Year(), c.year) << when;
            EXPECT_EQ(Calendar()->Month(), picked) << when;
            EXPECT_EQ(Calendar()->Day(), c.shownDay[picked - 1]) << when;
            EXPECT_EQ(Form->State.SelectedMonth, picked) << when;
            EXPECT_EQ(Form->State.SelectedDay, c.shownDay[picked - 1]) << when;
            EXPECT_EQ(Form->State.TargetSlot, c.slot[picked - 1]) << when;
        }
    }
    EXPECT_TRUE(Recorder.Messages.isEmpty()) << Recorder.Messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(Dates, YearPickFollowsOrKeepsTheDate)
{
    struct Case {
        int year, month, day;
        int pickedYear;
        int shownYear;
    };
    const Case cases[] = {
        {2024, 2, 29, 2023, 2024}, // no 29 February in 2023: the calendar stays, without a message
        {2024, 2, 29, 2028, 2028},
        {2026, 12, 15, 1600, 1600},
        {2026, 12, 15, 2999, 2999},
    };
    for (const Case& c : cases) {
        ShowDate(c.year, c.month, c.day);
        PickRow(List("ListBox1"), QString::number(c.pickedYear));
        EXPECT_EQ(Calendar()->Year(), c.shownYear) << c.pickedYear;
        EXPECT_EQ(Calendar()->Month(), c.month) << c.pickedYear;
        EXPECT_EQ(Calendar()->Day(), c.day) << c.pickedYear;
        EXPECT_EQ(SelectedText(List("ListBox1")), QString::number(c.pickedYear));
        EXPECT_EQ(Form->State.SelectedYear, c.shownYear) << c.pickedYear;
    }
    EXPECT_TRUE(Recorder.Messages.isEmpty()) << Recorder.Messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(Dates, SixTimesInTheLongTimeFormatAndDashesForEqualRiseAndSet)
{
    struct Case {
        const char* what;
        const char *latitude, *longitude;
        int year, month, day;
        bool moonDashes, sunDashes;
    };
    const Case cases[] = {
        {"ordinary day", "59°N", "18°E", 2026, 12, 15, false, false},
        {"moon neither rises nor sets", "70°N", "00°E", 2026, 1, 17, true, false},
        {"polar night", "70°N", "00°E", 2026, 1, 6, false, true},
        {"polar day and a circumpolar moon", "89°S", "00°E", 2026, 1, 2, true, true},
    };
    const auto expected = [](TDateTime t) { return UsTime(t); };
    for (const Case& c : cases) {
        PickPlace(c.latitude, c.longitude);
        ShowDate(c.year, c.month, c.day);
        const TDayAstroData& data = Calendar()->AstroData();
        const QString dash = QStringLiteral("-");
        EXPECT_EQ(Text("uppgang"), c.moonDashes ? dash : expected(data.MoonRise)) << c.what;
        EXPECT_EQ(Text("nedgang"), c.moonDashes ? dash : expected(data.MoonSet)) << c.what;
        EXPECT_EQ(Text("hogstupp"), c.moonDashes ? dash : expected(data.MoonTransit)) << c.what;
        EXPECT_EQ(Text("soluppgang"), c.sunDashes ? dash : expected(data.SunRise)) << c.what;
        EXPECT_EQ(Text("solnedgang"), c.sunDashes ? dash : expected(data.SunSet)) << c.what;
        EXPECT_EQ(Text("solhogstupp"), expected(data.SunTransit)) << c.what << ": the transit keeps its time";
        EXPECT_FALSE(Text("solhogstupp").contains(QStringLiteral("UTC"))) << "no time-zone name";
    }
}

TEST_F(Dates, ListsDoNotFollowKeyboardNavigationIntoAnotherMonth)
{
    ShowDate(2026, 12, 31);
    const QString phaseDates = Text("newmoon");
    const QString lastTransit = Text("solhogstupp");
    Key(Qt::Key_Right);
    ASSERT_EQ(Calendar()->Year(), 2027);
    ASSERT_EQ(Calendar()->Month(), 1);
    ASSERT_EQ(Calendar()->Day(), 1);
    EXPECT_EQ(SelectedText(List("ListBox2")), QStringLiteral("12"));
    EXPECT_EQ(SelectedText(List("ListBox1")), QStringLiteral("2026"));
    // The times follow the calendar; the phase display waits for the lists to agree (the key's
    // first step, to 1 December, was still in the listed month).
    EXPECT_NE(Text("solhogstupp"), lastTransit);
    EXPECT_EQ(Form->State.SelectedMonth, 12);
    EXPECT_EQ(Form->State.SelectedYear, 2026);
    EXPECT_EQ(Text("newmoon"), phaseDates);

    Key(Qt::Key_Left);
    ASSERT_EQ(Calendar()->Month(), 12);
    ASSERT_EQ(Calendar()->Day(), 31);
    EXPECT_EQ(Form->State.SelectedDay, 31) << "back in the listed month the display follows again";
    EXPECT_EQ(Form->State.TargetSlot, 25) << "31 December 2026: 4925 falling to 4248";
    EXPECT_EQ(Text("solhogstupp"), lastTransit);
}

TEST_F(Dates, CalendarClickRunsTheActionForTheClickedDay)
{
    ShowDate(2026, 12, 1);
    ClickDay(15);
    EXPECT_EQ(Calendar()->Day(), 15);
    EXPECT_EQ(Form->State.SelectedDay, 15);
    EXPECT_EQ(Form->State.TargetSlot, 8);
}

TEST_F(Dates, PeriodicRefreshRecomputesTheSelectedDate)
{
    ShowDate(2016, 5, 21);
    const QString rise = Text("uppgang");
    Form->ManFasVarde->SetCaption(QString());
    Form->uppgang->SetCaption(QString());
    Form->Timer2Timer();
    EXPECT_FALSE(Text("ManFasVarde").isEmpty());
    EXPECT_EQ(Text("uppgang"), rise);
    EXPECT_EQ(Form->State.TargetSlot, 17);
    EXPECT_EQ(Calendar()->Day(), 21) << "a day chosen by hand does not follow the clock";
}

TEST_F(Dates, FailedStepShowsTheDayErrorAndStops)
{
    ShowDate(2026, 12, 15);
    // Only code can leave the year list without a row; the guard must catch what then fails.
    Form->ListBox1->SetItemIndex(-1);
    Form->ListBox1Click();
    ASSERT_EQ(Recorder.Messages, QStringList{QStringLiteral("Day error, please choose day manually")});
    EXPECT_EQ(Calendar()->Year(), 2026);
    EXPECT_EQ(Calendar()->Day(), 15);
}

class DatesBeforeStartUpDone : public BehaviourTest {};

TEST_F(DatesBeforeStartUpDone, FishBoxWritesItsLineOnlyUntilTheStartIsDone)
{
    ASSERT_EQ(Form->State.StartupDone, 0);
    Check("Checkfiske")->click();
    EXPECT_EQ(Line(TMainSettings::ShowFishDays), QByteArray("1"));
    for (int day = 1; day <= 31; ++day)
        EXPECT_FALSE(Calendar()->Marked(day)) << "no refresh before the start is done, day " << day;
    FinishStartUp();
    int marked = 0;
    for (int day = 1; day <= 31; ++day)
        marked += Calendar()->Marked(day) ? 1 : 0;
    EXPECT_GT(marked, 0) << "the second start-up phase's refresh marks the days";
}

namespace {

std::int64_t ClockSeconds = 0;
DateUtils::TClockReading TestClock() { return {ClockSeconds, 0}; }

// The local clock's seconds at a date and time of day (mktime: the machine's zone, as the window's).
std::int64_t LocalSeconds(int year, int month, int day, int hour, int minute)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

struct TClockDate {
    int year, month, day;
};

// The window started on a clock the test sets, with a notification area to hide into.
class DatesOnTheClock : public BehaviourTest {
protected:
    void SetUp() override
    {
        FPrevious = DateUtils::SetClockSource(TestClock);
        BehaviourTest::SetUp();
    }
    void TearDown() override
    {
        BehaviourTest::TearDown();
        DateUtils::SetClockSource(FPrevious);
    }
    void StartAt(const TClockDate& d, int hour, int minute)
    {
        ClockSeconds = LocalSeconds(d.year, d.month, d.day, hour, minute);
        Window.Start(SettingsFile());
        Form->NotificationAreaAvailable = [] { return true; };
        FinishStartUp();
    }
    // What the window shows of a day, read off its labels, its lists and its phase slot.
    struct TShown {
        int year, month, day;
        QString yearRow, monthRow;
        QStringList labels;
        int slot;
    };
    TShown Shown() const
    {
        QStringList labels;
        for (const char* name : {"uppgang", "nedgang", "hogstupp", "soluppgang", "solnedgang", "solhogstupp", "ManFasVarde",
                                 "newmoon", "firstq", "fullmoon", "lastq"})
            labels << Text(name);
        const TListBox* years = Form->ListBox1;
        const TListBox* months = Form->ListBox2;
        return {Calendar()->Year(), Calendar()->Month(), Calendar()->Day(), years->Item(years->ItemIndex()),
                months->Item(months->ItemIndex()), labels, Form->State.TargetSlot};
    }
private:
    DateUtils::TClockSource FPrevious = nullptr;
};

} // namespace

// Left running, the window's today is the clock's today: a day it opened on follows the clock past
// midnight (also after days of suspend), with its lists, times, picture and, while hidden, the icon
// in the notification area; a day the user chose stays, and so does everything shown of it. A clock
// beyond the year list is not followed, and followed again once it is back among the listed years.
TEST_F(DatesOnTheClock, TodayFollowsTheClockAndAChosenDayStays)
{
    struct TClock {
        TClockDate date;
        int hour, minute;
    };
    struct Case {
        const char* what;
        TClockDate start; // at 23:58
        std::optional<TClockDate> chosen; // picked by hand before the clock moves on
        bool hidden;
        std::vector<TClock> ticks; // the clock at each periodic refresh, in turn
        std::optional<TClockDate> follows; // the day shown after the last; none: all stays as it was
    };
    const Case cases[] = {
        {"hidden in the tray over midnight", {2026, 3, 14}, std::nullopt, true, {{{2026, 3, 15}, 0, 3}}, TClockDate{2026, 3, 15}},
        {"shown over midnight", {2026, 3, 14}, std::nullopt, false, {{{2026, 3, 15}, 0, 3}}, TClockDate{2026, 3, 15}},
        {"into a new month and year", {2025, 12, 31}, std::nullopt, true, {{{2026, 1, 1}, 0, 3}}, TClockDate{2026, 1, 1}},
        {"woken after three days asleep", {2026, 6, 1}, std::nullopt, true, {{{2026, 6, 4}, 9, 30}}, TClockDate{2026, 6, 4}},
        {"today chosen by hand again follows", {2026, 3, 14}, TClockDate{2026, 3, 14}, false, {{{2026, 3, 15}, 0, 3}},
         TClockDate{2026, 3, 15}},
        {"a day chosen by hand stays", {2026, 3, 14}, TClockDate{2026, 5, 2}, true, {{{2026, 3, 15}, 0, 3}}, std::nullopt},
        {"the same day a minute later", {2026, 3, 14}, std::nullopt, true, {{{2026, 3, 14}, 23, 59}}, std::nullopt},
        {"past the end of the year list", {2999, 12, 31}, std::nullopt, true, {{{3000, 1, 1}, 0, 3}}, std::nullopt},
        {"past the end of the year list and set back", {2999, 12, 31}, std::nullopt, true,
         {{{3000, 1, 1}, 0, 3}, {{2999, 12, 30}, 10, 0}}, TClockDate{2999, 12, 30}},
        {"shown, a day past the end and back into the list", {2999, 12, 30}, std::nullopt, false,
         {{{2999, 12, 31}, 0, 3}, {{3000, 1, 1}, 0, 9}, {{3000, 1, 2}, 0, 15}, {{2999, 12, 29}, 8, 0}},
         TClockDate{2999, 12, 29}},
        {"set back before the start of the list and forward again", {1600, 1, 1}, std::nullopt, true,
         {{{1599, 12, 31}, 12, 0}, {{1600, 1, 2}, 0, 3}}, TClockDate{1600, 1, 2}},
        {"back in the list on the day still shown", {2999, 12, 31}, std::nullopt, true,
         {{{3000, 1, 1}, 0, 3}, {{2999, 12, 31}, 23, 59}}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<TShown> expected;
        if (c.follows) {
            // The user's own way to the same day, at the same clock.
            const TClock& last = c.ticks.back();
            StartAt(last.date, last.hour, last.minute);
            ShowDate(c.follows->year, c.follows->month, c.follows->day);
            expected = Shown();
        }
        StartAt(c.start, 23, 58);
        if (c.chosen)
            ShowDate(c.chosen->year, c.chosen->month, c.chosen->day);
        if (c.hidden) {
            Form->Button2Click();
            ASSERT_EQ(Form->State.HiddenInTray, 1) << c.what;
        }
        const TShown before = Shown();
        const qint64 iconBefore = Form->Traymoon->Icon().cacheKey();
        if (!expected)
            expected = before;

        for (const TClock& tick : c.ticks) {
            ClockSeconds = LocalSeconds(tick.date.year, tick.date.month, tick.date.day, tick.hour, tick.minute);
            Form->Timer2Timer();
        }

        const TShown now = Shown();
        EXPECT_EQ(now.year, expected->year) << c.what;
        EXPECT_EQ(now.month, expected->month) << c.what;
        EXPECT_EQ(now.day, expected->day) << c.what;
        EXPECT_EQ(now.yearRow, expected->yearRow) << c.what;
        EXPECT_EQ(now.monthRow, expected->monthRow) << c.what;
        EXPECT_EQ(now.labels.join(QStringLiteral(" | ")).toStdString(), expected->labels.join(QStringLiteral(" | ")).toStdString())
            << c.what;
        EXPECT_EQ(now.slot, expected->slot) << c.what;
        EXPECT_TRUE(Recorder.Messages.isEmpty()) << c.what << ": " << Recorder.Messages.join(' ').toStdString();
        if (c.hidden) {
            ASSERT_GE(now.slot, Lunation::FirstSlot);
            EXPECT_EQ(Form->Traymoon->Icon().cacheKey(),
                      Form->State.PhaseSlots[static_cast<std::size_t>(now.slot)].Icon->Icon().cacheKey())
                << c.what << ": the icon shows the shown day";
            EXPECT_TRUE(Form->Traymoon->IconVisible()) << c.what;
            if (now.slot != before.slot) {
                EXPECT_NE(Form->Traymoon->Icon().cacheKey(), iconBefore) << c.what << ": the icon's picture changes";
            }
        }
    }
}
