// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Equinoxes and solstices, their range and their local time.
#include "TimeFunc.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <type_traits>

namespace {

using namespace TimeFunc;
using EngineTest::MakeDT;
using EngineTest::RoundedTime;
using EngineTest::ScopedTimeZone;

// Callers that catch std::exception rely on this base, and so does the what() call in the range
// test below.
static_assert(std::is_base_of_v<std::exception, E_OutOfAlgorithRange>);

struct SeasonCase {
    int year;
    TSeasonKind kind;
    const char* expected;
};

TEST(SeasonStart, InstantsInUniversalTime)
{
    // SeasonStart returns local time, so the zone has to be set before the first call for the
    // results to read as Universal Time.
    ScopedTimeZone utc("UTC");
    // For 1582 only the December solstice falls after the calendar reform in October. The other
    // three seasons give the date value 0, which is shown as 1899-12-30 00:00:00.
    const SeasonCase cases[] = {
        {2000, skDecemberSolstice, "2000-12-21 13:38:44"},
        {2000, skMarchEquinox, "2000-03-20 07:36:28"},
        {2000, skJuneSolstice, "2000-06-21 01:48:47"},
        {2000, skSeptemberEquinox, "2000-09-22 17:28:54"},
        {1962, skJuneSolstice, "1962-06-21 21:25:08"}, // Meeus example 27.a
        {2024, skMarchEquinox, "2024-03-20 03:07:44"},
        {2024, skDecemberSolstice, "2024-12-21 09:21:35"},
        {1582, skDecemberSolstice, "1582-12-22 01:55:43"},
        {1582, skMarchEquinox, "1899-12-30 00:00:00"},
        {1582, skJuneSolstice, "1899-12-30 00:00:00"},
        {1582, skSeptemberEquinox, "1899-12-30 00:00:00"},
        {1583, skMarchEquinox, "1583-03-21 05:52:44"},
        {3000, skMarchEquinox, "3000-03-20 17:28:14"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundedTime(SeasonStart(c.year, c.kind)), c.expected) << c.year << " kind " << int(c.kind);
}

TEST(SeasonStart, YearsBeforeTheReformGiveTheDateValueZero)
{
    ScopedTimeZone utc("UTC");
    for (int year : {-1000, -1, 0, 999, 1000, 1500, 1581})
        for (int kind = 0; kind < 4; ++kind)
            EXPECT_EQ(SeasonStart(year, static_cast<TSeasonKind>(kind)), 0) << year << " kind " << kind;
}

TEST(SeasonStart, OutsideTheRangeOfTheAlgorithm)
{
    // 3001 and -1001 are the first years beyond each end, and the two integer extremes must be
    // rejected in the same way.
    for (int year : {3001, -1001, 10000, INT_MAX, INT_MIN}) {
        try {
            SeasonStart(year, skMarchEquinox);
            // Reached only when nothing was thrown. The explicit try block is there because the
            // message is checked as well as the type.
            ADD_FAILURE() << year << " was accepted";
        } catch (const E_OutOfAlgorithRange& e) {
            EXPECT_EQ(std::string(e.what()), "Out of range of the algorithm") << year;
        }
    }
    // Both end years belong to the range, although -1000 yields just the date value 0.
    EXPECT_NO_THROW(SeasonStart(3000, skDecemberSolstice));
    EXPECT_NO_THROW(SeasonStart(-1000, skDecemberSolstice));
}

TEST(SeasonStart, UnknownKindsGiveTheDateValueZeroMadeLocal)
{
    {
        // The inner block ends the UTC scope before the next zone is set.
        ScopedTimeZone utc("UTC");
        EXPECT_EQ(SeasonStart(2000, TSeasonKind{4}), 0);
        EXPECT_EQ(SeasonStart(2000, TSeasonKind{255}), 0);
    }
    ScopedTimeZone cet("CET-1");
    // POSIX zone strings count hours west of Greenwich as positive, so CET-1 is one hour ahead of
    // UTC and the value 0 becomes 1/24 of a day.
    EXPECT_NEAR(SeasonStart(2000, TSeasonKind{4}), 1.0 / 24, 1e-12);
    // With both arguments invalid the year decides: the call throws instead of returning zero.
    EXPECT_THROW(SeasonStart(3001, TSeasonKind{9}), E_OutOfAlgorithRange);
}

TEST(SeasonStart, LocalTimeFollowsTheZoneInForceNow)
{
    struct Case {
        const char* zone;
        const char* expected;
    };
    // Each row shifts the same instant, 07:36:28 UT: by +1 h, +5:30, -6 h and -4 h. None of these
    // zones changes its offset during the year, so the outcome does not depend on the day the test
    // runs. The last row would read 02:36:28 if its summer time were ignored.
    const Case cases[] = {
        {"CET-1", "2000-03-20 08:36:28"},
        {"Asia/Kolkata", "2000-03-20 13:06:28"},
        {"America/Regina", "2000-03-20 01:36:28"},
        {"EST5EDT,J1/0,J365/25", "2000-03-20 03:36:28"}, // summer time in force all year
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(RoundedTime(SeasonStart(2000, skMarchEquinox)), c.expected) << c.zone;
    }
}

// The Sun's longitude takes the aberration and the short nutation of the low-accuracy method on top
// of its explicit aberration and the full nutation (about -0.006 degree with a swing of 0.01), and
// the two theories drift apart centuries away.
constexpr long double SeasonLongitudeTolerance = 0.025L;

TEST(SeasonStart, TheSunStandsAtTheSeasonsLongitude)
{
    // Independent of chapter 27's series: the Sun's apparent longitude at each instant, 1583-3000.
    ScopedTimeZone utc("UTC");
    long double worst = 0;
    int worstYear = 0;
    // Starts at 1583 because three of the 1582 seasons have no instant to compare.
    for (int year = 1583; year <= 3000; ++year) {
        for (int kind = 0; kind < 4; ++kind) {
            TBodyPosition sun;
            SunPosition(sun, SeasonStart(year, static_cast<TSeasonKind>(kind)));
            // Kind 0 is the December solstice at 270 degrees; kinds 1, 2 and 3 give 0, 90 and 180.
            // Reordering the enumeration would break this formula.
            const long double target = kind == 0 ? 270 : 90 * (kind - 1);
            long double diff = std::fabs(sun.EclLongitude - target);
            // Takes the shorter way round the circle: a longitude of 359.99 against the target 0
            // differs by 0.01, not 359.99.
            diff = std::min(diff, 360 - diff);
            if (diff > worst) {
                worst = diff;
                worstYear = year;
            }
        }
    }
    std::printf("largest distance of the Sun from the season's longitude: %.5Lf degrees (%d)\n", worst, worstYear);
    EXPECT_LT(worst, SeasonLongitudeTolerance);
}

} // namespace
