// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Every day type the engine meets, 1600-2999, at places from the equator to near the poles: no
// exception, finite values, fractions in [0, 1], and events on or beside their day. One test per
// century.
#include "TimeFunc.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace TimeFunc;
using EngineTest::MakeDT;
using EngineTest::ShownTime;

// Walks the calendar in fixed steps and asks the engine for the Moon's phase and distance, the
// Sun's distance, and the rise, transit and set of both bodies at a list of places. Basic values
// out of range stop the test at once, while misplaced events are counted and judged at the end.
// That makes 26,913 days, and with ten places and two bodies 538,260 body-days.
constexpr int DayStride = 19;          // a prime: weekdays, phases and seasons all drift through
constexpr double EventReachDays = 1.5; // a rise, transit or set lies within this of 00:00 UT of its day

struct Place {
    const char* name;
    // Degrees, north positive and, against the usual map convention, west positive: Stockholm is
    // -18.07 and Quito 78.47.
    long double latitude, longitude;
};

const Place Places[] = {
    {"equator", 0, 0},
    {"Quito", -0.18L, 78.47L},
    {"Stockholm", 59.33L, -18.07L},
    {"Sydney", -33.87L, -151.21L},
    {"Arctic circle", 66.56L, -25.5L},
    {"Antarctic circle", -66.56L, 140},
    {"Svalbard", 78.22L, -15.65L},
    {"McMurdo", -77.85L, -166.67L},
    {"north 89", 89, 0},
    {"south 89", -89, 120},
};

constexpr int FirstYear = 1600, LastYear = 2999;

// The sweep runs as one test per century, so that the centuries run side by side; the days are
// those of one stride from 1600-01-01 to 2999-12-31 whatever the split: a century starts at the
// first stride day on or after its 1 January.
long long FirstStrideDay(long long from)
{
    const auto start = static_cast<long long>(MakeDT(FirstYear, 1, 1));
    return from <= start ? start : start + (from - start + DayStride - 1) / DayStride * DayStride;
}

class Sweep : public ::testing::TestWithParam<int> {};

TEST(SweepSplit, CenturiesMeetWithoutGapOrOverlap)
{
    // The stride days of the whole span are the stride days of the centuries, each once.
    const auto start = static_cast<long long>(MakeDT(FirstYear, 1, 1));
    const auto end = static_cast<long long>(MakeDT(LastYear, 12, 31));
    long long whole = 0;
    for (long long d = start; d <= end; d += DayStride)
        ++whole;
    long long split = 0;
    for (int century = FirstYear; century <= LastYear; century += 100) {
        const long long from = FirstStrideDay(static_cast<long long>(MakeDT(century, 1, 1)));
        const long long until = static_cast<long long>(MakeDT(century + 100, 1, 1));
        EXPECT_EQ((from - start) % DayStride, 0) << century;
        EXPECT_LT(from - static_cast<long long>(MakeDT(century, 1, 1)), DayStride) << century;
        for (long long d = from; d < until && d <= end; d += DayStride)
            ++split;
    }
    EXPECT_EQ(split, whole);
}

TEST_P(Sweep, Century)
{
    const auto started = std::chrono::steady_clock::now();
    const int century = GetParam();
    const TDateTime first = static_cast<TDateTime>(FirstStrideDay(static_cast<long long>(MakeDT(century, 1, 1))));
    const TDateTime last = std::min(MakeDT(century + 99, 12, 31), MakeDT(LastYear, 12, 31));
    long long days = 0, withoutCrossing = 0, failures = 0;
    double farthest = 0;
    long double nearestMoon = 1e9L, farthestMoon = 0;
    for (TDateTime d0 = first; d0 <= last; d0 += DayStride) {
        ++days;
        long double fraction = 0, moonKm = 0, sunAu = 0;
        ASSERT_NO_THROW({
            fraction = MoonIlluminatedFraction(d0 + 0.5);
            moonKm = MoonDistance(d0);
            sunAu = SunDistance(d0);
        }) << ShownTime(d0);
        ASSERT_TRUE(std::isfinite(fraction) && fraction >= 0 && fraction <= 1) << ShownTime(d0) << " " << fraction;
        ASSERT_TRUE(moonKm > 350000 && moonKm < 410000) << ShownTime(d0) << " " << moonKm;
        ASSERT_TRUE(sunAu > 0.98L && sunAu < 1.02L) << ShownTime(d0) << " " << sunAu;
        nearestMoon = std::min(nearestMoon, moonKm);
        farthestMoon = std::max(farthestMoon, moonKm);
        for (const Place& p : Places) {
            for (bool isSun : {true, false}) {
                TDateTime rise = 0, transit = 0, set = 0;
                ASSERT_NO_THROW({
                    rise = RiseTransitSet(isSun, seRise, d0, p.latitude, p.longitude);
                    transit = RiseTransitSet(isSun, seTransit, d0, p.latitude, p.longitude);
                    set = RiseTransitSet(isSun, seSet, d0, p.latitude, p.longitude);
                }) << p.name << " " << ShownTime(d0);
                for (TDateTime t : {rise, transit, set}) {
                    const double reach = std::fabs(t - d0);
                    farthest = std::max(farthest, reach);
                    if (!std::isfinite(t) || reach > EventReachDays) {
                        if (++failures <= 20)
                            ADD_FAILURE() << (isSun ? "Sun " : "Moon ") << p.name << " " << ShownTime(d0) << ": "
                                          << ShownTime(rise) << " | " << ShownTime(transit) << " | "
                                          << ShownTime(set);
                    }
                }
                if (rise == set) {
                    ++withoutCrossing;
                    EXPECT_EQ(rise, d0) << (isSun ? "Sun " : "Moon ") << p.name << " " << ShownTime(d0);
                }
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("sweep %d-%d: %lld days every %d days at %zu places in %.1f s; %lld body-days without crossing; "
                "farthest event %.3f days from its day; Moon %.0Lf to %.0Lf km\n",
                century, century + 99, days, DayStride, std::size(Places), seconds, withoutCrossing, farthest,
                nearestMoon, farthestMoon);
    EXPECT_GT(days, 0);
    EXPECT_EQ(failures, 0);
}

// 1600 to 2900: the fourteen centuries of the span.
INSTANTIATE_TEST_SUITE_P(FirstYear, Sweep, ::testing::Range(FirstYear, LastYear + 1, 100),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
