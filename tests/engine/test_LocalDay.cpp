// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The events of the local day: every event of the UT days it touches, the earlier of two, "-"
// exactly where the body has none.
#include "TimeFunc.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace TimeFunc;
using EngineTest::MakeDT;

// Expected: astronomy-engine 2.1.19 (SearchRiseSet with height 0 and SearchHourAngle, its own
// delta T), local time of the day at the offset; "-" where it has no such event that local day.
// Tolerances are the window's stated bounds for the body and latitude.
struct Case {
    const char* name;
    bool isSun;
    TSkyEvent event;
    int y, m, d;
    long double latitude, longitudeEast, offset;
    const char* expected;
};

const Case Cases[] = {
    // The event's UT crosses 00:00: the UT day holds two of them, the single step gives the other.
    {"New York sunset just before 00:00 UT", true, seSet, 2026, 8, 11, 40.7128L, -74.006L, -4, "19:59:14"},
    {"Dhaka sunrise just before 00:00 UT", true, seRise, 2026, 3, 23, 23.81L, 90.41L, 6, "05:59:45"},
    {"Stockholm moonset just after 00:00 UT", false, seSet, 2026, 5, 21, 59.33L, 18.07L, 2, "02:03:17"},
    {"McMurdo first sunrise after the polar night", true, seRise, 2027, 8, 20, -77.84L, 166.69L, 13, "12:56:49"},
    {"McMurdo moonrise just before 00:00 UT", false, seRise, 2027, 8, 20, -77.84L, 166.69L, 13, "23:25:41"},
    // Two transits in one UT day on the date line (00:00:11 and 23:59:49 UT).
    {"date line noon before 00:00 UT", true, seTransit, 2026, 4, 16, -16.5L, 180, 12, "11:59:53"},
    {"date line noon, the other day of the year", true, seTransit, 2026, 9, 2, -16.5L, 180, 12, "11:59:51"},
    {"date line moon transit", false, seTransit, 2026, 9, 2, -16.5L, 180, 12, "03:17:43"},
    // Grazing: rise and set minutes apart both belong to the day that holds them.
    {"Svalbard grazing moonrise", false, seRise, 2026, 9, 13, 78.22L, 15.63L, 1, "12:59:18"},
    {"Svalbard grazing moonset", false, seSet, 2026, 9, 13, 78.22L, 15.63L, 1, "13:34:33"},
    {"Svalbard grazing moon transit", false, seTransit, 2026, 9, 13, 78.22L, 15.63L, 1, "13:36:03"},
    {"87 N moonrise", false, seRise, 2019, 3, 22, 87, -109.45L, 0, "06:32:05"},
    {"87 N moonset under two hours later", false, seSet, 2019, 3, 22, 87, -109.45L, 0, "08:20:14"},
    // Two rises in one local day: the earlier is shown (the other is at 23:34:31).
    {"Antarctic Moon rising twice", false, seRise, 2333, 4, 2, -79.591L, -97.904L, 1, "00:31:08"},
    // ... and 18 hours apart near the South Pole (the other at 21:46:13): still two events.
    {"Moon rising twice near the South Pole", false, seRise, 2192, 8, 11, -87.009L, 59.543L, -4, "03:27:21"},
    {"Moon setting between the two rises", false, seSet, 2192, 8, 11, -87.009L, 59.543L, -4, "12:38:32"},
    // Polar day and night: "-" exactly where there is none.
    {"Svalbard first sunrise of the midnight sun", true, seRise, 2026, 4, 18, 78.22L, 15.63L, 1, "00:39:49"},
    {"Svalbard no sunset", true, seSet, 2026, 4, 18, 78.22L, 15.63L, 1, "-"},
    {"Svalbard sun transit in the midnight sun", true, seTransit, 2026, 4, 18, 78.22L, 15.63L, 1, "11:56:48"},
    {"Svalbard Moon below all day: no transit shown", false, seTransit, 2026, 4, 18, 78.22L, 15.63L, 1, "-"},
    {"Tromso polar night: no sunrise", true, seRise, 2027, 1, 14, 69.65L, 18.96L, 1, "-"},
    {"Tromso polar night: no sunset", true, seSet, 2027, 1, 14, 69.65L, 18.96L, 1, "-"},
    {"Tromso polar night moonrise", false, seRise, 2027, 1, 14, 69.65L, 18.96L, 1, "09:23:46"},
    {"Tromso no moonset", false, seSet, 2027, 1, 14, 69.65L, 18.96L, 1, "-"},
};

double BoundSeconds(const Case& c)
{
    const long double a = std::fabs(c.latitude);
    if (!c.isSun)
        return c.event == seTransit ? 8 * 60 : 13 * 60;
    if (c.event == seTransit)
        return 3;
    return a <= 60 ? 8 : a <= 66 ? 180 : 300;
}

TEST(LocalDayEvents, EveryEventOfTheDayAndDashExactlyWhereThereIsNone)
{
    double worstMoon = 0, worstSun = 0;
    for (const Case& c : Cases) {
        const TDateTime day = MakeDT(c.y, c.m, c.d);
        // The calendar's date carries the clock's time of day; the events must not depend on it.
        const TLocalDayEvents e = LocalDayEvents(c.isSun, day + 0.6, c.offset, c.latitude, -c.longitudeEast);
        const TDayEvent& got = c.event == seRise ? e.Rise : c.event == seSet ? e.Set : e.Transit;
        const long double start = day - c.offset / 24;
        if (std::string(c.expected) == "-") {
            EXPECT_FALSE(got.Found) << c.name << ": shows " << (got.At - start) * 24 << " h";
            continue;
        }
        int h = 0, m = 0, s = 0;
        std::sscanf(c.expected, "%d:%d:%d", &h, &m, &s);
        ASSERT_TRUE(got.Found) << c.name << ": shows -, expected " << c.expected;
        const double shown = static_cast<double>((got.At - start) * 86400);
        const double error = std::fabs(shown - (h * 3600 + m * 60 + s));
        (c.isSun ? worstSun : worstMoon) = std::fmax(c.isSun ? worstSun : worstMoon, error);
        EXPECT_LE(error, BoundSeconds(c)) << c.name << ": shows " << shown / 3600 << " h, expected " << c.expected;
    }
    std::printf("largest difference from the reference: Sun %.1f s, Moon %.1f s\n", worstSun, worstMoon);
}

} // namespace
