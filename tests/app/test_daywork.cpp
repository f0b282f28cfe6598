// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One day's astronomy per user action: a click on a day, a year or month from the lists, a new
// place from the lists or the map, a new zone, summer time or the half hour each work out the
// shown day once, and the window then shows what that day, place and offset give.
#include "behaviour_fixture.h"

#include "Lunation.h"
#include "TestClock.h"

#include <QRadioButton>

#include <ctime>
#include <functional>
#include <string>

namespace {

class DayWork : public BehaviourTest {
protected:
    // The distance follows the clock: it stands still while the shown texts and a calendar of
    // the test's own are read moments apart.
    TestClock::TInstalled Still{static_cast<std::int64_t>(std::time(nullptr))};

    void SetUp() override
    {
        BehaviourTest::SetUp();
        FinishStartUp();
    }

    QStringList Shown() const
    {
        QStringList texts;
        for (const char* name : {"uppgang", "nedgang", "hogstupp", "soluppgang", "solnedgang", "solhogstupp", "ManFasVarde",
                                 "mandistans"})
            texts << Text(name);
        return texts;
    }

    // What the window must show for its calendar's date, place and its offset: the day's data
    // asked for straight away from a calendar of its own, written as the user reads it.
    QStringList Expected(bool moonValues, const QStringList& held) const
    {
        TZKCalendar alone;
        alone.SetLatitude(Calendar()->Latitude());
        alone.SetLongitude(Calendar()->Longitude());
        alone.SetDate(Calendar()->Date() - 2); // away from the clock's day, whose date is not taken again
        alone.SetDate(Calendar()->Date());
        alone.UpdateCalendar(Form->State.TimeOffset);
        const TDayAstroData& d = alone.AstroData();
        const auto time = [](bool has, TDateTime t) { return has ? UsTime(t) : QStringLiteral("-"); };
        QStringList texts = {time(d.HasMoonRise, d.MoonRise), time(d.HasMoonSet, d.MoonSet),
                             time(d.HasMoonTransit, d.MoonTransit), time(d.HasSunRise, d.SunRise),
                             time(d.HasSunSet, d.SunSet), time(d.HasSunTransit, d.SunTransit)};
        if (moonValues) {
            texts << QString::number(Lunation::RoundHalfEven(d.MoonIllumination * 100.0L)) + QLatin1Char('%')
                  << QString::number(Lunation::RoundHalfEven(d.MoonDistance)) + QStringLiteral(" km");
        } else {
            texts << held.mid(6);
        }
        return texts;
    }

    void ClickMap(QPoint at) const
    {
        SendMouse(Form->map, QEvent::MouseMove, at);
        SendMouse(Form->map, QEvent::MouseButtonPress, at);
        SendMouse(Form->map, QEvent::MouseButtonRelease, at);
    }

    struct Action {
        const char* name;
        std::function<void()> act;
        int computed;    // day computations the action takes
        bool moonValues; // the percentage and distance follow (the phase display runs)
    };

    // Runs each action from the window as it stands after the one before; checks the count and
    // that the shown texts are the shown day's.
    void RunAll(const std::vector<Action>& actions)
    {
        for (const Action& a : actions) {
            const QStringList held = Shown();
            const std::uint64_t before = Calendar()->DayComputations();
            a.act();
            EXPECT_EQ(Calendar()->DayComputations() - before, static_cast<std::uint64_t>(a.computed)) << a.name;
            EXPECT_EQ(Shown(), Expected(a.moonValues, held)) << a.name;
        }
    }
};

} // namespace

TEST_F(DayWork, OneDayComputedPerUserAction)
{
    const std::vector<Action> actions = {
        {"a year from the list", [this] { PickRow(List("ListBox1"), QStringLiteral("2024")); }, 1, true},
        {"a month from the list", [this] { PickRow(List("ListBox2"), QStringLiteral("3")); }, 1, true},
        {"a click on a day", [this] { ClickDay(31); }, 1, true},
        {"a click on another day", [this] { ClickDay(20); }, 1, true},
        {"the arrow key to the next day", [this] { PressKey(Calendar(), Qt::Key_Right); }, 1, true},
        {"a click on the day shown", [this] { ClickDay(21); }, 0, true},
        {"a latitude from the list", [this] { PickRow(List("ListLat1"), QString::fromUtf8("33°S")); }, 1, false},
        {"a longitude from the list", [this] { PickRow(List("ListLong1"), QString::fromUtf8("151°E")); }, 1, false},
        {"hundredths of latitude", [this] { PickRow(List("ListLat2"), 87); }, 1, false},
        {"hundredths of longitude", [this] { PickRow(List("ListLong2"), 21); }, 1, false},
        {"minutes of latitude",
         [this] {
             Form->RadioGroup1->Button(1)->click();
             PickRow(List("Listlatdeg"), 40);
         },
         1, false},
        {"a drag step over the map",
         [this] {
             SendMouse(Form->map, QEvent::MouseButtonPress, {100, 40});
             SendMouse(Form->map, QEvent::MouseMove, {101, 41});
             SendMouse(Form->map, QEvent::MouseMove, {102, 42});
             SendMouse(Form->map, QEvent::MouseButtonRelease, {1000, -1000}); // off the map: no click
         },
         0, false},
        {"a click on the map", [this] { ClickMap({190, 40}); }, 1, false},
        {"a zone from the list", [this] { PickRow(List("ListBox3"), 22); }, 1, true},
        {"summer time ticked", [this] { Check("Checksommar")->click(); }, 1, true},
        {"the half hour ticked", [this] { Check("Check05")->click(); }, 1, true},
        {"a zone west of Greenwich", [this] { PickRow(List("ListBox3"), 4); }, 1, true},
        {"a year across the zone's day", [this] { PickRow(List("ListBox1"), QStringLiteral("1999")); }, 1, true},
        // The list lowers the day to the new month's last one before it changes the month: that
        // day of the old month is shown on the way (one day), then the new month's (another).
        {"a short month from the 31st", [this] {
             ClickDay(31);
             PickRow(List("ListBox2"), QStringLiteral("4"));
         },
         3, true},
        // The calendar's own step into another month: the times follow, the phase display waits
        // for the lists.
        {"Page Down to the next month", [this] { PressKey(Calendar(), Qt::Key_PageDown); }, 1, false},
    };
    RunAll(actions);
}

TEST_F(DayWork, ShownTextsAreTheShownDaysAcrossDaysPlacesAndZones)
{
    // A spread of dates, places (both hemispheres, both sides of Greenwich, the polar day and
    // night) and zones; each reached the way the user does it, each checked after every step.
    const struct {
        const char* year;
        const char* month;
        int day;
        const char *latitude, *longitude;
        int zoneRow;
    } spread[] = {
        {"1600", "1", 1, "00°N", "00°E", 12},    {"1752", "9", 14, "51°N", "00°W", 13},
        {"1969", "7", 20, "28°N", "80°W", 7},    {"2000", "2", 29, "33°S", "151°E", 22},
        {"2024", "6", 21, "78°N", "15°E", 13},   {"2024", "12", 21, "69°N", "18°E", 13},
        {"2025", "3", 29, "64°S", "57°W", 9},    {"2026", "11", 5, "35°N", "139°E", 21},
        {"2100", "1", 31, "19°N", "155°W", 2},   {"2999", "12", 31, "89°N", "179°E", 24},
    };
    for (const auto& s : spread) {
        const std::vector<Action> steps = {
            {"year", [this, &s] { PickRow(List("ListBox1"), QString::fromLatin1(s.year)); }, 1, true},
            {"month", [this, &s] { PickRow(List("ListBox2"), QString::fromLatin1(s.month)); }, -1, true},
            {"day", [this, &s] { ClickDay(s.day); }, -1, true},
            {"latitude", [this, &s] { PickRow(List("ListLat1"), QString::fromUtf8(s.latitude)); }, -1, false},
            {"longitude", [this, &s] { PickRow(List("ListLong1"), QString::fromUtf8(s.longitude)); }, -1, false},
            {"zone", [this, &s] { PickRow(List("ListBox3"), s.zoneRow); }, -1, true},
        };
        for (const Action& a : steps) {
            const std::string where = std::string(s.year) + "-" + s.month + "-" + std::to_string(s.day) + " "
                                      + s.latitude + " " + s.longitude + ", " + a.name;
            const QStringList held = Shown();
            const std::uint64_t before = Calendar()->DayComputations();
            a.act();
            EXPECT_LE(Calendar()->DayComputations() - before, 1u) << where;
            EXPECT_EQ(Shown(), Expected(a.moonValues, held)) << where;
        }
    }
}
