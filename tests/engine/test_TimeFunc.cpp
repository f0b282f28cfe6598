// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Time base: degree trigonometry, angle reduction, Julian dates, sidereal time, time zone.
#include "TimeFunc.h"

#include "EngineTestSupport.h"
#include "MyMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace TimeFunc;
using EngineTest::MakeDT;
using EngineTest::ScopedTimeZone;

// Tests the time base from the bottom up: angle reduction, trigonometry in degrees, Julian dates,
// sidereal time, then the local zone. Most tests run a table of inputs with expected results, and
// the sweeps compare with a second formula or with the inverse conversion and keep the worst
// difference. The conversions share one lower limit, 1582-10-15, before which a date has Julian
// date 0. AngleCase serves the one-argument functions; for the inverse ones x is a ratio and
// expected is in degrees.
struct AngleCase {
    long double x, expected;
};

TEST(NormalizeDegrees, ReducesIntoOneTurn)
{
    // The result lies from 0 up to but not including 360, negative input included. A million
    // degrees is 2777 turns (999,720) plus 280; its negative leaves -280, which one more turn
    // lifts to 80.
    const AngleCase cases[] = {
        {-30, 330}, {725, 5},   {360, 0},     {180, 180},   {-180, 180},     {540, 180},   {0, 0},
        {-360, 0},  {719, 359}, {-719, 1},    {1e6L, 280},  {-1e6L, 80},     {0.25L, 0.25L}, {-0.25L, 359.75L},
        {359.999999L, 359.999999L},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(NormalizeDegrees(c.x), c.expected, 1e-12L) << "x = " << static_cast<double>(c.x);
}

TEST(NormalizeDegrees, NeverReachesAFullTurn)
{
    // A remainder a hair below zero must not come back as 360 once a turn is added.
    const long double tiny[] = {-1e-30L, -1e-20L, -std::numeric_limits<long double>::denorm_min(), 720 - 1e-17L};
    // In a long double with a 64-bit significand, 360 - 1e-30 rounds to exactly 360, which is
    // outside the range. There 720 - 1e-17 is already rounded to 720 and must give 0.
    for (long double x : tiny) {
        const long double r = NormalizeDegrees(x);
        EXPECT_GE(r, 0) << static_cast<double>(x);
        EXPECT_LT(r, 360) << static_cast<double>(x);
    }
}

TEST(DegreeTrigonometry, ReducesBeforeConverting)
{
    struct Case {
        long double deg, sin, cos;
    };
    const Case cases[] = {
        {0, 0, 1},     {30, 0.5L, std::sqrt(3.0L) / 2}, {90, 1, 0},  {180, 0, -1}, {-90, -1, 0},
        {390, 0.5L, std::sqrt(3.0L) / 2},               {-330, 0.5L, std::sqrt(3.0L) / 2}, {3600 + 45, std::sqrt(0.5L), std::sqrt(0.5L)},
    };
    for (const auto& c : cases) {
        // The limit is finer than a double can hold and needs the whole turns taken off in
        // degrees, where that is exact. 3645 degrees converted first would be about 63.6 radians,
        // where neighbouring long doubles are already some 3.5e-18 apart.
        EXPECT_NEAR(SinDeg(c.deg), c.sin, 1e-18L) << static_cast<double>(c.deg);
        EXPECT_NEAR(CosDeg(c.deg), c.cos, 1e-18L) << static_cast<double>(c.deg);
    }
    // The tangent repeats every 180 degrees, so 225 gives the same as 45, and -300 the same as 60.
    const AngleCase tangents[] = {{45, 1}, {-45, -1}, {225, 1}, {60, std::sqrt(3.0L)}, {-300, std::sqrt(3.0L)}};
    for (const auto& c : tangents)
        EXPECT_NEAR(TanDeg(c.x), c.expected, 1e-17L) << static_cast<double>(c.x);
}

TEST(DegreeTrigonometry, AgreesWithTheLibraryOverManyTurns)
{
    // Against the C library on the exactly reduced angle, from small angles to the size of the Moon's
    // arguments centuries away; NaN and infinity give NaN.
    long double worst = 0;
    const long double scales[] = {1e-3L, 1, 360, 1e5L, 4e7L};
    for (long double scale : scales) {
        for (int k = -5000; k <= 5000; ++k) {
            // With the largest scale x reaches about 146 million degrees either way; the offset
            // keeps the samples away from a run of exact zeros.
            const long double x = k * scale * 0.000731L + 0.123L;
            // fmod is exact, so the reference loses nothing before the conversion to radians. It
            // keeps the sign of x, which does not matter to sine and cosine.
            const long double rad = std::fmod(x, 360.0L) * 3.141592653589793238462643383279502884L / 180;
            worst = std::max(worst, std::fabs(SinDeg(x) - std::sin(rad)));
            worst = std::max(worst, std::fabs(CosDeg(x) - std::cos(rad)));
        }
    }
    std::printf("largest difference of SinDeg/CosDeg from the C library: %.3Le\n", worst);
    EXPECT_LT(worst, 2e-18L);
    for (long double bad : {std::numeric_limits<long double>::quiet_NaN(), std::numeric_limits<long double>::infinity(),
                            -std::numeric_limits<long double>::infinity()}) {
        EXPECT_TRUE(std::isnan(SinDeg(bad)));
        EXPECT_TRUE(std::isnan(CosDeg(bad)));
        EXPECT_TRUE(std::isnan(NormalizeDegrees(bad)));
    }
    // At this size neighbouring long doubles are many turns apart, so the angle has no physical
    // meaning. The check is that the reduction still treats the stored number exactly.
    EXPECT_NEAR(SinDeg(1e30L), std::sin(std::fmod(1e30L, 360.0L) * 3.141592653589793238462643383279502884L / 180),
                1e-17L);
}

TEST(DegreeTrigonometry, InversesInDegrees)
{
    struct Case {
        const char* name;
        long double y, x, expected;
    };
    // The results run from -90 to 270: the second and third quadrants stay in one piece, and the
    // cut lies straight down. Thus (-1, -1) gives 225, while (-1, 1) gives -45. The Sun's right
    // ascension has the same range.
    const Case atan2Cases[] = {
        {"second quadrant", 1, -1, 135},
        {"third quadrant above 180, not -135", -1, -1, 225},
        {"fourth quadrant negative, not 315", -1, 1, -45},
        {"first quadrant", 1, 1, 45},
        {"straight up", 1, 0, 90},
    };
    for (const auto& c : atan2Cases)
        EXPECT_NEAR(ArcTan2Deg(c.y, c.x), c.expected, 1e-15L) << c.name;

    const AngleCase asinCases[] = {{0.5L, 30}, {-0.5L, -30}, {1, 90}, {-1, -90}};
    for (const auto& c : asinCases)
        EXPECT_NEAR(ArcSinDeg(c.x), c.expected, 1e-15L) << "asin " << static_cast<double>(c.x);
    const AngleCase acosCases[] = {{0.5L, 60}, {-0.5L, 120}, {1, 0}, {-1, 180}, {0, 90}};
    for (const auto& c : acosCases)
        EXPECT_NEAR(ArcCosDeg(c.x), c.expected, 1e-15L) << "acos " << static_cast<double>(c.x);
    const AngleCase atanCases[] = {{1, 45}, {-1, -45}, {0, 0}, {std::sqrt(3.0L), 60}};
    for (const auto& c : atanCases)
        EXPECT_NEAR(ArcTanDeg(c.x), c.expected, 1e-15L) << "atan " << static_cast<double>(c.x);

    // An argument outside -1 to 1 raises an exception instead of returning NaN, so callers must
    // clamp or test a ratio that may leave the range.
    EXPECT_THROW(ArcSinDeg(1.0000001L), MyMath::EInvalidOp);
    EXPECT_THROW(ArcCosDeg(-1.0000001L), MyMath::EInvalidOp);
}

TEST(JulianDate, BookDatesAndTheGregorianLimit)
{
    struct Case {
        const char* name;
        TDateTime dt;
        long double jd;
    };
    // A TDateTime counts days from 1899-12-30 00:00, so the Julian date is the value plus
    // 2415018.5: noon on 2000-01-01 is 36526.5 and gives 2451545. Before that epoch the value is
    // negative but the time of day still counts forward, as in 1776: 2369915.5 for midnight plus
    // 0.75 for 18:00.
    const Case cases[] = {
        {"2000-01-01 12:00", MakeDT(2000, 1, 1, 12), 2451545.0L},
        {"1582-10-15 00:00", MakeDT(1582, 10, 15), 2299160.5L},
        {"1582-10-14 23:00 has none", MakeDT(1582, 10, 14, 23), 0},
        {"1899-12-30 00:00", 0, 2415018.5L},
        {"1957-10-04 19:26:24 (Meeus 7.a)", MakeDT(1957, 10, 4, 19, 26, 24), 2436116.31L},
        {"1987-06-19 12:00 (Meeus 7.b)", MakeDT(1987, 6, 19, 12), 2446966.0L},
        {"1600-12-31 00:00 (Meeus table 7)", MakeDT(1600, 12, 31), 2305812.5L},
        {"1776-07-04 before the epoch, with a time of day", MakeDT(1776, 7, 4, 18), 2369916.25L},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(DateTimeToJulian(c.dt), c.jd, 1e-9L) << c.name;
}

TEST(JulianDate, BackToDateTime)
{
    struct Case {
        const char* name;
        long double jd;
        TDateTime dt;
    };
    // Anything below 2299160.5 comes back as 0, which is also the value of 1899-12-30 00:00, so
    // the result alone does not tell the two apart.
    const Case cases[] = {
        {"2000-01-01 12:00", 2451545.0L, MakeDT(2000, 1, 1, 12)},
        {"first Gregorian day", 2299160.5L, MakeDT(1582, 10, 15)},
        {"just before it", 2299160.4L, 0},
        {"Julian date 0", 0, 0},
        {"year 3000", 2816787.5L, MakeDT(3000, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(JulianToDateTime(c.jd), c.dt, 1e-9) << c.name;
}

TEST(JulianDate, ConversionsAreInversesFromTheFirstGregorianDay)
{
    // Midnight and 18:00 are exact binary fractions of a day, so these two round trips must return
    // the very same value.
    EXPECT_EQ(JulianToDateTime(DateTimeToJulian(MakeDT(1582, 10, 15))), MakeDT(1582, 10, 15));
    EXPECT_EQ(JulianToDateTime(DateTimeToJulian(MakeDT(2024, 6, 21, 18))), MakeDT(2024, 6, 21, 18));
    double worst = 0;
    // The odd step gives some 13,900 dates with changing times of day, whose fractions are not
    // exact in binary.
    for (TDateTime dt = MakeDT(1582, 10, 15); dt < MakeDT(3000, 1, 1); dt += 37.123) {
        const double back = JulianToDateTime(DateTimeToJulian(dt));
        worst = std::max(worst, std::fabs(back - dt));
    }
    // Exact but for the last bit of a date near 1899-12-30 that needs more than 64 bits beside the
    // Julian offset: a few nanoseconds.
    std::printf("largest round-trip error of the Julian date, days: %.3e\n", worst);
    // 1e-12 of a day is about 86 nanoseconds.
    EXPECT_LT(worst, 1e-12);
}

TEST(SiderealTime, BookExamples)
{
    struct Case {
        const char* name;
        TDateTime dt;
        long double degrees;
    };
    const Case cases[] = {
        {"1987-04-10 00:00 UT (Meeus 12.a)", MakeDT(1987, 4, 10), 197.693195L},
        {"1987-04-10 19:21 UT (Meeus 12.b)", MakeDT(1987, 4, 10, 19, 21), 128.737873L},
        {"2000-01-01 12:00 UT", MakeDT(2000, 1, 1, 12), 280.46061837L},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SiderealTime(c.dt), c.degrees, 5e-7L) << c.name;
    // At this instant the time argument is zero and only the constant term remains, so a far
    // tighter limit applies than for the rounded book values.
    EXPECT_NEAR(SiderealTime(MakeDT(2000, 1, 1, 12)), 280.46061837L, 1e-12L);
    // Before the first Gregorian day the sidereal time is that of Julian date 0.
    EXPECT_EQ(SiderealTime(MakeDT(1500, 3, 1)), SiderealTime(MakeDT(1200, 8, 9, 13)));
}

TEST(SiderealTime, AgreesWithTheMidnightFormPlusTheSiderealRate)
{
    // Meeus 12.3 at 0h plus 1.00273790935 times the hours elapsed, independently of 12.4.
    long double worst = 0;
    for (TDateTime day = MakeDT(1600, 1, 1); day < MakeDT(3000, 1, 1); day += 97) {
        // T belongs to midnight, not to the instant tested. The formula holds at 0h, and the hours
        // are added separately below.
        const long double T = (DateTimeToJulian(day) - 2451545) / 36525;
        const long double theta0 = 100.46061837L + 36000.770053608L * T + 0.000387933L * T * T - T * T * T / 38710000;
        for (int hour : {0, 7, 13, 23}) {
            // An hour of clock time turns the Earth by 15 degrees times the sidereal rate: 7 hours
            // add 105.28748 degrees, not 105.
            const long double expected = NormalizeDegrees(theta0 + 1.00273790935L * hour * 15);
            long double diff = std::fabs(SiderealTime(day + hour / 24.0) - expected);
            // Two angles on either side of 0 would seem almost a full turn apart, so the shorter
            // way round is taken.
            diff = std::min(diff, 360 - diff);
            worst = std::max(worst, diff);
        }
    }
    std::printf("largest sidereal-time difference from Meeus 12.3, degrees: %.3Le\n", worst);
    // 1e-5 degrees is 0.036", or about 2.4 milliseconds of time.
    EXPECT_LT(worst, 1e-5L);
    for (TDateTime dt = MakeDT(1600, 1, 1); dt < MakeDT(3000, 1, 1); dt += 1234.567) {
        const long double s = SiderealTime(dt);
        EXPECT_GE(s, 0);
        EXPECT_LT(s, 360);
    }
}

TEST(TimeZoneBias, BiasInForceNowInEveryZone)
{
    struct Case {
        const char* zone;
        // Minutes to add to local time to reach universal time, so zones east of Greenwich are
        // negative.
        int bias;
    };
    // The results must not depend on the day the test runs, so no zone here changes its clock
    // during the year. In the POSIX strings the sign also counts westward: CET-1 is one hour east.
    // The EST5EDT rule starts summer time on day 1 at 0:00 and ends it on day 365 at 25:00,
    // leaving no winter, so 300 minutes become 240.
    const Case cases[] = {
        {"UTC", 0},
        {"CET-1", -60},                         // one hour east, standard time, no summer rule
        {"Asia/Kolkata", -330},                 // no summer time, half-hour offset
        {"America/Regina", 360},                // no summer time, west of Greenwich
        {"Pacific/Kiritimati", -840},
        {"EST5EDT,J1/0,J365/25", 240},          // summer time all year round: in force whenever we run
        {"<+0545>-5:45", -345},
    };
    for (const auto& c : cases) {
        // The zone has to be set before the engine is asked, and it is scoped to one pass so that
        // each case has its own.
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(TimeZoneBias(), c.bias) << c.zone;
    }
}

TEST(TimeZoneBias, UniversalToLocalAddsTheOffsetInForceNow)
{
    struct Case {
        const char* zone;
        TDateTime universal, local;
    };
    // Local time is the universal time minus the bias, and the date may change with it. A bias of
    // -330 takes 23:00 to 04:30 the next day, and 360 takes 03:00 back to 21:00 the day before.
    const Case cases[] = {
        {"CET-1", MakeDT(2024, 1, 15, 12), MakeDT(2024, 1, 15, 13)},
        // The offset in force now, not the one at the instant converted.
        {"CET-1", MakeDT(2024, 7, 15, 12), MakeDT(2024, 7, 15, 13)},
        {"Asia/Kolkata", MakeDT(2000, 3, 20, 23), MakeDT(2000, 3, 21, 4, 30)},
        {"America/Regina", MakeDT(2000, 3, 20, 3), MakeDT(2000, 3, 19, 21)},
        {"UTC", MakeDT(1999, 12, 31, 23, 59, 59), MakeDT(1999, 12, 31, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        // The shift is a fraction of a day that may not be exact in binary, so about 86
        // microseconds of difference are allowed.
        EXPECT_NEAR(UniversalToLocal(c.universal), c.local, 1e-9) << c.zone;
    }
}

} // namespace
