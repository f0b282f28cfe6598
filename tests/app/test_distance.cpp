// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Moon's distance shown for a day follows the clock: it is the distance at the present time of
// day on that day (at the window's offset, as Universal Time), and the periodic refresh brings it
// up to date; the illuminated percentage stays that of the day's start.
#include "behaviour_fixture.h"

#include "DateUtils.h"
#include "TimeFunc.h"

#include <ctime>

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

class DistanceOnTheClock : public BehaviourTest {
protected:
    void SetUp() override
    {
        FPrevious = DateUtils::SetClockSource(TestClock);
        ClockSeconds = LocalSeconds(2026, 3, 14, 8, 0);
        BehaviourTest::SetUp();
        FinishStartUp();
    }
    void TearDown() override
    {
        BehaviourTest::TearDown();
        DateUtils::SetClockSource(FPrevious);
    }
    // The number the distance label shows, in km.
    double ShownKm() const
    {
        static const QRegularExpression written(QStringLiteral("^(\\d+) km$"));
        const QRegularExpressionMatch m = written.match(Text("mandistans"));
        EXPECT_TRUE(m.hasMatch()) << Text("mandistans").toStdString();
        return m.captured(1).toDouble();
    }

private:
    DateUtils::TClockSource FPrevious = nullptr;
};

} // namespace

TEST_F(DistanceOnTheClock, PeriodicRefreshShowsTheDistanceAtThePresentTimeOfDay)
{
    // A day picked by hand at 08:00, the window left open; each row moves the clock on the same
    // calendar day of the machine and lets the periodic refresh run. Zone rows: 12 is UT, 14 is +2,
    // 7 is -5.
    struct Case {
        int zoneRow;
        double offset;
        int hour, minute; // the clock at the refresh
    };
    const Case cases[] = {{12, 0, 8, 6}, {12, 0, 20, 0}, {14, 2, 21, 30}, {7, -5, 23, 54}, {7, -5, 0, 12}};
    ShowDate(2026, 5, 12);
    const double day = DateUtils::EncodeDate(2026, 5, 12);
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.hour) + ":" + std::to_string(c.minute) + " at " + std::to_string(c.offset);
        PickRow(List("ListBox3"), c.zoneRow);
        ASSERT_DOUBLE_EQ(Form->State.TimeOffset, c.offset);
        const QString percent = Text("ManFasVarde");
        ClockSeconds = LocalSeconds(2026, 3, 14, c.hour, c.minute);
        Form->Timer2Timer();
        const double instant = day + (c.hour * 60 + c.minute) / 1440.0 - c.offset / 24;
        EXPECT_NEAR(ShownKm(), static_cast<double>(TimeFunc::MoonDistance(instant)), 0.5) << what;
        EXPECT_EQ(Text("ManFasVarde"), percent) << what << ": the percentage stays the day's start";
        EXPECT_EQ(Calendar()->Day(), 12) << what;
    }
    // The test can tell: the Moon moves thousands of km between the morning and the evening of it.
    EXPECT_GT(std::fabs(static_cast<double>(TimeFunc::MoonDistance(day + 20 / 24.0) - TimeFunc::MoonDistance(day + 8 / 24.0))),
              1000);
}
