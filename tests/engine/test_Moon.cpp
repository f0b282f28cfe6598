// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Moon: periodic sums, apparent and topocentric place, phase angle and illuminated fraction.
#include "TimeFunc.h"

#include "EngineDetail.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TimeFunc;
using EngineTest::MakeDT;

// Day 33706 of MakeDT's count from 1899-12-30, at 00:00. The series, position and first phase
// checks share it, so their expected numbers belong to one instant and can be compared with each
// other.
const TDateTime April1992 = MakeDT(1992, 4, 12);

TEST(MoonSeries, SumsOf1992April12)
{
    // MoonSums takes Julian centuries, not a TDateTime, hence the conversion. SumL and SumB count
    // millionths of a degree and SumR metres, so rounding to whole units compares every digit of
    // the expected integers. SumB of -3229127 is the latitude of -3.229127 degrees that
    // ApparentPlaceOf1992April12 expects.
    const auto s = Detail::MoonSums(Detail::JulianCenturies(April1992));
    EXPECT_EQ(std::llround(s.SumL), -1127526);
    EXPECT_EQ(std::llround(s.SumB), -3229127);
    EXPECT_EQ(std::llround(s.SumR), -16590875);
}

// Recomputes the three sums from the engine's own row tables but with independently formed
// arguments, so it checks how the terms are evaluated. A wrong coefficient in a table would enter
// both sides alike and go unnoticed here; the tests with fixed numbers and the short series cover
// that.
TEST(MoonSeries, AdditionTheoremsAgreeWithTheArgumentFormedRowByRow)
{
    // The plain reading of the series: each row's argument formed in degrees and handed to the C
    // library's sine and cosine. The engine's addition theorems may differ only by rounding.
    const long double toRad = 3.141592653589793238462643383279502884L / 180;
    long double worstL = 0, worstB = 0, worstR = 0;
    // The fractional step moves the time of day along with the date, giving about 5,000 instants
    // over the 1400 years.
    for (TDateTime dt = MakeDT(1600, 1, 1); dt < MakeDT(3000, 1, 1); dt += 101.7) {
        const long double T = Detail::JulianCenturies(dt);
        const long double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
        const long double Lp = 218.3164591L + 481267.88134236L * T - 0.0013268L * T2 + T3 / 538841 - T4 / 65194000;
        const long double D = 297.8502042L + 445267.1115168L * T - 0.00163L * T2 + T3 / 545868 - T4 / 113065000;
        const long double M = 357.5291092L + 35999.0502909L * T - 0.0001536L * T2 + T3 / 24490000;
        const long double Mp = 134.9634114L + 477198.8676313L * T + 0.008997L * T2 + T3 / 69699 - T4 / 14712000;
        const long double F = 93.2720993L + 483202.0175273L * T - 0.0034029L * T2 - T3 / 3526000 + T4 / 863310000;
        const long double A1 = 119.75L + 131.849L * T, A2 = 53.09L + 479264.29L * T, A3 = 313.45L + 481266.484L * T;
        const long double E = 1 - 0.002516L * T - 0.0000074L * T2;
        // The arguments reach millions of degrees, so they are reduced in degrees first, where
        // fmod is exact; multiplying by the rounded toRad before reducing would magnify its error.
        // A negative argument keeps its sign, which sine and cosine handle.
        auto sinDeg = [&](long double x) { return std::sin(std::fmod(x, 360.0L) * toRad); };
        auto cosDeg = [&](long double x) { return std::cos(std::fmod(x, 360.0L) * toRad); };
        // Terms containing the Sun's anomaly M shrink with the eccentricity of the Earth's orbit:
        // a row with M of 1 or -1 is scaled by E, one with 2 or -2 by E squared, and one with 0 is
        // left as it is.
        auto factor = [&](int m) { return m == 0 ? 1.0L : (std::abs(m) == 1 ? E : E * E); };
        long double l = 0, b = 0, r = 0;
        // One table serves two sums: the same argument goes through the sine for longitude and the
        // cosine for distance. Latitude has its own table and loop below.
        for (const auto& row : Detail::LongitudeDistanceTable()) {
            const long double arg = row.D * D + row.M * M + row.Mp * Mp + row.F * F;
            l += sinDeg(arg) * row.L * factor(row.M);
            r += cosDeg(arg) * row.R * factor(row.M);
        }
        // These additive terms stand outside the table and take no eccentricity factor. They must
        // be included because the engine's SumL is compared as a whole.
        l += 3958 * sinDeg(A1) + 1962 * sinDeg(Lp - F) + 318 * sinDeg(A2);
        for (const auto& row : Detail::LatitudeTable())
            b += sinDeg(row.D * D + row.M * M + row.Mp * Mp + row.F * F) * row.B * factor(row.M);
        b += -2235 * sinDeg(Lp) + 382 * sinDeg(A3) + 175 * sinDeg(A1 - F) + 175 * sinDeg(A1 + F) +
             127 * sinDeg(Lp - Mp) - 115 * sinDeg(Lp + Mp);
        const auto s = Detail::MoonSums(T);
        worstL = std::max(worstL, std::fabs(s.SumL - l));
        worstB = std::max(worstB, std::fabs(s.SumB - b));
        worstR = std::max(worstR, std::fabs(s.SumR - r));
    }
    std::printf("largest difference from the row-by-row series: l %.3Le, b %.3Le (1e-6 degree), r %.3Le (m)\n",
                worstL, worstB, worstR);
    // 1e-7 of a unit is 1e-13 degree and 0.1 micrometre; forming arguments of millions of degrees
    // already costs about a hundredth of that.
    EXPECT_LT(worstL, 1e-7L);
    EXPECT_LT(worstB, 1e-7L);
    EXPECT_LT(worstR, 1e-7L);
}

TEST(MoonPosition, ApparentPlaceOf1992April12)
{
    TBodyPosition p;
    // A marker no real parallax can equal. Finding it unchanged below proves that MoonPosition
    // does not write the field, which MakeTopocentric fills.
    p.Parallax = -4;
    MoonPosition(p, April1992);
    // The tolerance is half a unit of the last digit given, so each value must round to the
    // expected one. Angles, right ascension included, are in degrees and the distance is in
    // kilometres.
    EXPECT_NEAR(p.EclLongitude, 133.167270L, 5e-7L);
    EXPECT_NEAR(p.EclLatitude, -3.229127L, 5e-7L);
    EXPECT_NEAR(p.Distance, 368409.68L, 0.01L);
    EXPECT_NEAR(p.RightAscension, 134.688474L, 5e-7L);
    EXPECT_NEAR(p.Declination, 13.768365L, 5e-7L);
    EXPECT_EQ(p.Parallax, -4) << "the geocentric position leaves the parallax alone";
    EXPECT_EQ(MoonDistance(April1992), p.Distance);
}

TEST(MoonPosition, TopocentricPlaceOf1992April12)
{
    TBodyPosition p;
    MoonPosition(p, April1992);
    const TBodyPosition geocentric = p;
    // Longitude counts positive to the west, so 116.8625 lies in the western hemisphere. The call
    // overwrites right ascension and declination in place, which is why a copy is taken first; the
    // ecliptic coordinates and the distance must stay geocentric to the last bit.
    MakeTopocentric(p, April1992, 33.356111L, 116.8625L, 0);
    EXPECT_NEAR(p.Parallax, 0.991973L, 5e-7L);
    EXPECT_NEAR(p.RightAscension, 135.360027L, 5e-7L);
    EXPECT_NEAR(p.Declination, 13.361561L, 5e-7L);
    EXPECT_EQ(p.EclLongitude, geocentric.EclLongitude);
    EXPECT_EQ(p.EclLatitude, geocentric.EclLatitude);
    EXPECT_EQ(p.Distance, geocentric.Distance);
}

TEST(MoonPosition, TopocentricWithTheKnownDistanceMatchesThePublicRoutine)
{
    // Rise and set pass the distance of the position in hand instead of a second Moon series.
    for (TDateTime dt = MakeDT(1900, 1, 1); dt < MakeDT(2100, 1, 1); dt += 41.3) {
        TBodyPosition a, b;
        MoonPosition(a, dt);
        // Both calls must start from identical input, so that the passed distance is the one
        // difference between them. Exact equality then shows that the shortcut loses no digit.
        b = a;
        MakeTopocentric(a, dt, 48.2L, -16.4L, 0);
        Detail::MakeTopocentricAt(b, dt, 48.2L, -16.4L, 0, b.Distance);
        ASSERT_EQ(a.RightAscension, b.RightAscension) << dt;
        ASSERT_EQ(a.Declination, b.Declination) << dt;
        ASSERT_EQ(a.Parallax, b.Parallax) << dt;
    }
}

// Seen from the Earth's surface, the Moon can shift by at most about its horizontal parallax. The
// test measures the real shift as an angle on the sphere and divides it by the parallax, which
// catches a wrong sign or hour angle that pushes the place too far.
TEST(MoonPosition, TopocentricShiftNeverExceedsTheParallax)
{
    struct Place {
        long double latitude, longitude, height;
    };
    const Place places[] = {{0, 0, 0}, {59.33L, -18.07L, 0}, {-33.87L, -151.21L, 0}, {78, 15, 0}, {-89, 40, 0},
                            {33.356111L, 116.8625L, 1706}};
    long double worstRatio = 0;
    for (TDateTime dt = MakeDT(1700, 1, 1); dt < MakeDT(2900, 1, 1); dt += 173.37) {
        for (const Place& place : places) {
            TBodyPosition p;
            MoonPosition(p, dt);
            const TBodyPosition geo = p;
            MakeTopocentric(p, dt, place.latitude, place.longitude, place.height);
            // Angular distance between the geocentric and the topocentric place.
            const long double c = SinDeg(geo.Declination) * SinDeg(p.Declination) +
                                  CosDeg(geo.Declination) * CosDeg(p.Declination) *
                                      CosDeg(p.RightAscension - geo.RightAscension);
            // Rounding can lift the cosine of a tiny shift just above 1, where acos returns NaN;
            // the min holds it at 1, which means no shift.
            const long double shift = std::acos(std::min(1.0L, c)) * 180 / 3.14159265358979323846L;
            worstRatio = std::max(worstRatio, shift / p.Parallax);
            // In degrees, these limits correspond to distances of roughly 410,600 km and 354,800
            // km, just outside the Moon's real range.
            ASSERT_GT(p.Parallax, 0.89L);
            ASSERT_LT(p.Parallax, 1.03L);
        }
    }
    std::printf("largest topocentric shift as a share of the parallax: %.6Lf\n", worstRatio);
    EXPECT_LE(worstRatio, 1.0001L);
}

TEST(MoonPosition, AgreesWithTheAlmanacsShortSeries)
{
    // The short series of the astronomical almanacs (longitude to 0.3 degree, latitude 0.2, parallax
    // 0.003), evaluated independently; a wrong row of the larger terms shows at once.
    long double worstLon = 0, worstLat = 0, worstPar = 0;
    for (TDateTime dt = MakeDT(1600, 1, 1); dt < MakeDT(3000, 1, 1); dt += 7.77) {
        const long double T = Detail::JulianCenturies(dt);
        const long double lon = 218.32L + 481267.881L * T + 6.29L * SinDeg(134.9L + 477198.85L * T) -
                                1.27L * SinDeg(259.2L - 413335.38L * T) + 0.66L * SinDeg(235.7L + 890534.23L * T) +
                                0.21L * SinDeg(269.9L + 954397.70L * T) - 0.19L * SinDeg(357.5L + 35999.05L * T) -
                                0.11L * SinDeg(186.6L + 966404.05L * T);
        const long double lat = 5.13L * SinDeg(93.3L + 483202.03L * T) + 0.28L * SinDeg(228.2L + 960400.87L * T) -
                                0.28L * SinDeg(318.3L + 6003.18L * T) - 0.17L * SinDeg(217.6L - 407332.20L * T);
        const long double par = 0.9508L + 0.0518L * CosDeg(134.9L + 477198.85L * T) +
                                0.0095L * CosDeg(259.2L - 413335.38L * T) + 0.0078L * CosDeg(235.7L + 890534.23L * T) +
                                0.0028L * CosDeg(269.9L + 954397.70L * T);
        TBodyPosition p;
        MoonPosition(p, dt);
        // The short series yields an unreduced longitude of up to millions of degrees, so it is
        // normalized before comparing. Two longitudes either side of 0 then need the shorter way
        // round: 359.9 against 0.1 differs by 359.8, which becomes 0.2.
        long double dLon = std::fabs(NormalizeDegrees(lon) - p.EclLongitude);
        dLon = std::min(dLon, 360 - dLon);
        worstLon = std::max(worstLon, dLon);
        worstLat = std::max(worstLat, std::fabs(lat - p.EclLatitude));
        // MoonPosition gives no parallax, so it is derived from the distance as the angle whose
        // sine is the Earth's equatorial radius over that distance.
        worstPar = std::max(worstPar, std::fabs(par - ArcSinDeg(6378.14L / p.Distance)));
    }
    std::printf("largest difference from the short lunar series: longitude %.4Lf, latitude %.4Lf, parallax %.5Lf "
                "degrees\n",
                worstLon, worstLat, worstPar);
    EXPECT_LT(worstLon, 0.5L);
    EXPECT_LT(worstLat, 0.3L);
    EXPECT_LT(worstPar, 0.006L);
}

TEST(MoonPhase, WorkedInstants)
{
    struct Case {
        const char* name;
        TDateTime dt;
        long double angle, fraction;
    };
    // The angle is near 0 at full moon and near 180 at new moon, positive while waxing and
    // negative while waning. The fraction is (1 + cos angle) / 2: for 69.0744 degrees the cosine
    // is 0.35716, giving 0.67858.
    const Case cases[] = {
        {"1992-04-12 00:00", April1992, 69.0744L, 0.67858L},
        {"two days before new moon, waning", MakeDT(2024, 1, 9, 12), -152.927L, 0.05479L},
        {"two days after new moon, waxing", MakeDT(2024, 1, 13, 12), 151.989L, 0.05857L},
        {"waxing gibbous", MakeDT(2024, 1, 22), 43.113L, 0.86500L},
        {"waning gibbous", MakeDT(2024, 1, 29), -35.689L, 0.90610L},
        {"just after last quarter", MakeDT(2024, 2, 3), -90.171L, 0.49851L},
    };
    for (const auto& c : cases) {
        // The two tolerances fit together: 5e-4 degree of angle changes the fraction by at most
        // about 4.4e-6, within the 5e-6 allowed below.
        EXPECT_NEAR(LunarPhaseAngle(c.dt), c.angle, 5e-4L) << c.name;
        EXPECT_NEAR(MoonIlluminatedFraction(c.dt), c.fraction, 5e-6L) << c.name;
    }
}

TEST(MoonPhase, ExactConjunctionAndOpposition)
{
    // Places built by hand at the limits of the elongation's arccosine.
    struct Case {
        const char* name;
        // Compared without its sign, because exactly at conjunction or opposition the Moon neither
        // leads nor trails the Sun.
        long double moonLongitude, expectedAbsAngle;
    };
    const Case cases[] = {
        {"conjunction on the ecliptic: dark", 100, 180},
        {"opposition on the ecliptic: full", 280, 0},
    };
    for (const auto& c : cases) {
        TBodyPosition sun;
        sun.EclLongitude = 100;
        sun.Distance = 149597869;
        TBodyPosition moon;
        moon.EclLongitude = c.moonLongitude;
        moon.EclLatitude = 0;
        moon.Distance = 384400;
        const long double i = Detail::PhaseAngle(sun, moon);
        // In line with the Sun the cosine of the elongation is 1 or -1, so the slightest rounding
        // beyond that would make an arccosine NaN. A NaN fails this comparison, so the check
        // covers that case as well.
        EXPECT_NEAR(std::fabs(i), c.expectedAbsAngle, 1e-9L) << c.name;
        EXPECT_NEAR((1 + CosDeg(i)) / 2, c.expectedAbsAngle == 0 ? 1.0L : 0.0L, 1e-15L) << c.name;
    }
}

TEST(MoonPhase, FractionFollowsTheElongationAcrossCenturies)
{
    // The fraction lies in [0, 1], the sign of the angle follows the Moon's lead over the Sun, and
    // the fraction is close to (1 - cos elongation)/2 (Meeus 48.4 neglects only the Moon's distance).
    long double worst = 0;
    for (TDateTime dt = MakeDT(1600, 1, 1); dt < MakeDT(3000, 1, 1); dt += 13.1) {
        TBodyPosition sun, moon;
        SunPosition(sun, dt);
        MoonPosition(moon, dt);
        const long double k = MoonIlluminatedFraction(dt);
        const long double i = LunarPhaseAngle(dt);
        ASSERT_GE(k, 0);
        ASSERT_LE(k, 1);
        // The range is half open: exact new moon may be reported as 180 but not as -180.
        ASSERT_GT(i, -180);
        ASSERT_LE(i, 180);
        const long double lead = NormalizeDegrees(moon.EclLongitude - sun.EclLongitude);
        // Within a degree of new or full moon the sign is not checked, since it flips there. A
        // lead of 90 must give a positive angle, one of 270 a negative angle.
        if (lead > 1 && lead < 179) {
            ASSERT_GT(i, 0) << "waxing at " << dt;
        }
        if (lead > 181 && lead < 359) {
            ASSERT_LT(i, 0) << "waning at " << dt;
        }
        const long double elongation =
            std::acos(CosDeg(moon.EclLatitude) * CosDeg(moon.EclLongitude - sun.EclLongitude));
        worst = std::max(worst, std::fabs(k - (1 - std::cos(elongation)) / 2));
    }
    std::printf("largest difference of the fraction from (1 - cos elongation)/2: %.5Lf\n", worst);
    // The neglected distance ratio is about 384400 / 149597869, or 0.0026, and alters the fraction
    // by at most about half of that near the quarters, so 0.003 leaves room for the orbits'
    // changing distances.
    EXPECT_LT(worst, 0.003L);
}

TEST(MoonPhase, SharedSunAndMoonGiveTheSameBitsAsSeparateCalls)
{
    // The phase angle from positions computed by the public routines one by one.
    for (TDateTime dt = MakeDT(1900, 1, 1); dt < MakeDT(2100, 1, 1); dt += 29.3) {
        TBodyPosition sun, moon;
        SunPosition(sun, dt);
        MoonPosition(moon, dt);
        // Exact equality is intended: LunarPhaseAngle must get the same Sun and Moon as the public
        // routines give, so any shortcut that changes even the last bit fails here.
        ASSERT_EQ(LunarPhaseAngle(dt), Detail::PhaseAngle(sun, moon)) << dt;
    }
}

TEST(MoonDistance, TheSameBitsAsThePositionsDistance)
{
    // The distance alone leaves out the rest of the series, not a digit of its own.
    for (TDateTime dt = MakeDT(1600, 1, 1); dt < MakeDT(3000, 1, 1); dt += 97.3) {
        TBodyPosition moon;
        MoonPosition(moon, dt);
        ASSERT_EQ(MoonDistance(dt), moon.Distance) << dt;
    }
}

TEST(MoonPosition, BeforeTheGregorianReformIsFinite)
{
    // MakeDT extends the Gregorian calendar backwards, so this date is day -182495; the test
    // covers negative day numbers far before the epoch.
    const TDateTime dt = MakeDT(1400, 5, 5);
    TBodyPosition p;
    MoonPosition(p, dt);
    MakeTopocentric(p, dt, 50, -10, 0);
    // The loop can include the parallax because MakeTopocentric has filled it by now.
    for (long double v : {p.EclLongitude, p.EclLatitude, p.Distance, p.RightAscension, p.Declination, p.Parallax})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(MoonIlluminatedFraction(dt)));
}

} // namespace
