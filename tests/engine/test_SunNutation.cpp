// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Nutation, obliquity and the Sun's apparent position.
#include "TimeFunc.h"

#include "EngineDetail.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TimeFunc;
using EngineTest::MakeDT;

// Checks nutation and the Sun's position in three ways: against published values, against the same
// quantity computed by another route, and against geometric identities. The nutation tests turn a
// date into Julian centuries and pass that to Detail::Nutation, whose results are in degrees. The
// Sun tests have SunPosition fill a TBodyPosition and compare it with SunDistance, with the true
// obliquity and with fixed figures. Sweeps over many dates keep the largest difference seen and
// judge it once at the end.
constexpr long double AU = 149597869;
constexpr long double Arcsec = 1.0L / 3600;

TEST(Nutation, BookValuesOf1992October13)
{
    const auto n = Detail::Nutation(Detail::JulianCenturies(MakeDT(1992, 10, 13)));
    // Half a unit of the sixth decimal, the last one given in the expected value.
    EXPECT_NEAR(n.DeltaPsi, 0.004419L, 5e-7L);
    EXPECT_NEAR(n.TrueObliquity, 23.440144L, 5e-7L);
}

TEST(Nutation, MeeusExample22a)
{
    // 1987-04-10 0h: the book's full series gives -3.788" and +9.443"; the 31 largest rows come within
    // the few thousandths of an arcsecond the rest of the table adds up to.
    const auto n = Detail::Nutation(Detail::JulianCenturies(MakeDT(1987, 4, 10)));
    EXPECT_NEAR(n.DeltaPsi / Arcsec, -3.788L, 0.01L);
    EXPECT_NEAR(n.DeltaEpsilon / Arcsec, 9.443L, 0.01L);
    // 23°26'36.850" written out in degrees, about 23.443569. The tolerance is multiplied by Arcsec
    // because both sides are in degrees here, unlike the two checks above.
    EXPECT_NEAR(n.TrueObliquity, 23 + 26 / 60.0L + 36.850L / 3600, 0.01L * Arcsec);
}

TEST(Nutation, AdditionTheoremsAgreeWithTheArgumentFormedRowByRow)
{
    const long double toRad = 3.141592653589793238462643383279502884L / 180;
    long double worstPsi = 0, worstEps = 0;
    // The step is not a whole number of days, so the time of day varies along with the date over
    // some 5000 samples.
    for (TDateTime dt = MakeDT(1600, 1, 1); dt < MakeDT(3000, 1, 1); dt += 101.7) {
        const long double T = Detail::JulianCenturies(dt);
        const long double T2 = T * T, T3 = T2 * T;
        // Far from 2000 these arguments run to millions of degrees. Taking off whole turns changes
        // no sine or cosine as long as the row multipliers are whole numbers, and it keeps digits
        // that the multiplication and the conversion to radians would lose.
        const long double D = NormalizeDegrees(297.85036L + 445267.11148L * T - 0.0019142L * T2 + T3 / 189474);
        const long double M = NormalizeDegrees(357.52772L + 35999.05034L * T - 0.0001603L * T2 - T3 / 300000);
        const long double Mp = NormalizeDegrees(134.96298L + 477198.867398L * T + 0.0086972L * T2 + T3 / 56250);
        const long double F = NormalizeDegrees(93.27191L + 483202.017538L * T - 0.0036825L * T2 + T3 / 327270);
        const long double Om = NormalizeDegrees(125.04452L - 1934.136261L * T + 0.0020708L * T2 + T3 / 450000);
        long double psi = 0, eps = 0;
        // The rows come from the engine's own table, so this loop checks how the terms are formed
        // and summed. The coefficients themselves are held to the book values and to the abridged
        // series in the other tests.
        for (const auto& row : Detail::NutationTable()) {
            const long double arg = (row.D * D + row.M * M + row.Mp * Mp + row.F * F + row.Omega * Om) * toRad;
            // S1 and C1 hold ten times the change per century, hence the division: an S1 of 12
            // adds 1.2 units to the coefficient when T is 1.
            psi += std::sin(arg) * (row.S0 + row.S1 * T / 10);
            eps += std::cos(arg) * (row.C0 + row.C1 * T / 10);
        }
        const auto n = Detail::Nutation(T);
        // The sums are in units of 0.0001", so 36,000,000 of them make a degree.
        worstPsi = std::max(worstPsi, std::fabs(n.DeltaPsi - psi * 0.0001L / 3600));
        worstEps = std::max(worstEps, std::fabs(n.DeltaEpsilon - eps * 0.0001L / 3600));
    }
    std::printf("largest difference from the row-by-row nutation: %.3Le, %.3Le degrees\n", worstPsi, worstEps);
    // The limit leaves room for rounding and nothing more: 1e-15 degrees is 3.6e-12", far below
    // the 0.0001" unit of the table.
    EXPECT_LT(worstPsi, 1e-15L);
    EXPECT_LT(worstEps, 1e-15L);
}

TEST(Nutation, StaysCloseToTheFourTermApproximation)
{
    // Meeus' abridged nutation (0.5" and 0.1" near our time, a little worse centuries away) over
    // 1600-3000: a wrong row of the larger terms shows at once.
    long double worstPsi = 0;
    long double worstEps = 0;
    for (TDateTime dt = MakeDT(1600, 1, 1); dt < MakeDT(3000, 1, 1); dt += 11.3) {
        const long double T = Detail::JulianCenturies(dt);
        const auto n = Detail::Nutation(T);
        // Linear terms are enough at this accuracy, and the angles may stay unreduced because
        // SinDeg and CosDeg take off whole turns themselves.
        const long double Omega = 125.04452L - 1934.136261L * T;
        const long double L = 280.4665L + 36000.7698L * T;
        const long double Lp = 218.3165L + 481267.8813L * T;
        const long double psi = -17.20L * SinDeg(Omega) - 1.32L * SinDeg(2 * L) - 0.23L * SinDeg(2 * Lp) +
                                0.21L * SinDeg(2 * Omega);
        const long double eps = 9.20L * CosDeg(Omega) + 0.57L * CosDeg(2 * L) + 0.10L * CosDeg(2 * Lp) -
                                0.09L * CosDeg(2 * Omega);
        // The abridged coefficients are in arcseconds, so the engine's degrees are converted
        // before the subtraction.
        worstPsi = std::max(worstPsi, std::fabs(n.DeltaPsi / Arcsec - psi));
        worstEps = std::max(worstEps, std::fabs(n.DeltaEpsilon / Arcsec - eps));
    }
    std::printf("largest difference from the abridged nutation: longitude %.3Lf\", obliquity %.3Lf\"\n", worstPsi,
                worstEps);
    EXPECT_LT(worstPsi, 0.5L);
    EXPECT_LT(worstEps, 0.15L);
}

TEST(SunPosition, WorkedInstants)
{
    struct Case {
        const char* name;
        TDateTime dt;
        long double longitude, rightAscension, declination, distanceKm;
    };
    const Case cases[] = {
        {"1992-10-13 00:00 UT", MakeDT(1992, 10, 13), 199.907649L, 198.379597L, -7.784630L, 149248102},
        {"2000-01-01 12:00 UT, right ascension kept below 270", MakeDT(2000, 1, 1, 12), 280.362889L, -78.728126L,
         -23.033136L, 147100849},
    };
    for (const auto& c : cases) {
        TBodyPosition p;
        // A nonzero value set beforehand shows whether SunPosition writes the field. 12.5 is exact
        // in binary, so it can be compared with EXPECT_EQ.
        p.Parallax = 12.5L;
        SunPosition(p, c.dt);
        EXPECT_NEAR(p.EclLongitude, c.longitude, 5e-7L) << c.name;
        EXPECT_EQ(p.EclLatitude, 0) << c.name;
        // The right ascension runs from -90 to 270 rather than 0 to 360, so the second case
        // expects -78.728126 where a full-circle convention would give 281.271874.
        EXPECT_NEAR(p.RightAscension, c.rightAscension, 5e-7L) << c.name;
        EXPECT_NEAR(p.Declination, c.declination, 5e-7L) << c.name;
        EXPECT_NEAR(p.Distance, c.distanceKm, 1) << c.name;
        EXPECT_EQ(p.Parallax, 12.5L) << c.name << ": the Sun leaves the parallax alone";
    }
    EXPECT_NEAR(SunDistance(MakeDT(1992, 10, 13)), 0.997662L, 5e-7L);
}

TEST(SunPosition, DistanceThroughTheYear)
{
    // Nearest and farthest distance of each year; the orbit's eccentricity drifts slowly over the centuries.
    struct Case {
        int year;
        long double nearest, farthest, tolerance;
    };
    const Case cases[] = {
        {2024, 0.98331L, 1.01671L, 1e-4L},
        {1992, 0.98330L, 1.01673L, 1e-4L},
        {1700, 0.9833L, 1.0167L, 6e-4L},
        {2900, 0.9833L, 1.0167L, 6e-4L},
    };
    for (const auto& c : cases) {
        // Both start outside the possible range, in astronomical units, so the first day replaces
        // them.
        long double nearest = 2, farthest = 0;
        // 366 days cover a leap year; in 1700 and 2900 the last pass falls on 1 January of the
        // next year.
        for (int day = 0; day < 366; ++day) {
            const TDateTime dt = MakeDT(c.year, 1, 1) + day;
            const long double r = SunDistance(dt);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
            TBodyPosition p;
            SunPosition(p, dt);
            // Exact equality holds only if SunDistance is the same kilometre figure divided by
            // this same AU. Changing the constant on one side breaks it.
            ASSERT_EQ(r, p.Distance / AU) << c.year << " day " << day;
        }
        EXPECT_NEAR(nearest, c.nearest, c.tolerance) << c.year;
        EXPECT_NEAR(farthest, c.farthest, c.tolerance) << c.year;
    }
    EXPECT_NEAR(SunDistance(MakeDT(2024, 1, 3)), 0.9833L, 1e-4L);
    EXPECT_NEAR(SunDistance(MakeDT(2024, 7, 5)), 1.0167L, 1e-4L);
}

TEST(SunPosition, EquatorialCoordinatesLieOnTheEcliptic)
{
    // For a body on the ecliptic, sin(dec) = sin(eps) sin(lambda) and the right ascension keeps the
    // quadrant of the longitude, over a whole year of days.
    const TDateTime start = MakeDT(2024, 1, 1);
    for (int day = 0; day < 366; ++day) {
        TBodyPosition p;
        SunPosition(p, start + day);
        // This must be the true obliquity. Nutation moves it by up to about 0.0026 degrees, which
        // would far exceed the 1e-15 allowed below if the mean value were used.
        const long double eps = Detail::Nutation(Detail::JulianCenturies(start + day)).TrueObliquity;
        ASSERT_NEAR(SinDeg(p.Declination), SinDeg(eps) * SinDeg(p.EclLongitude), 1e-15L) << "day " << day;
        ASSERT_GT(p.RightAscension, -90) << "day " << day;
        ASSERT_LT(p.RightAscension, 270) << "day " << day;
        ASSERT_GE(p.EclLongitude, 0);
        ASSERT_LT(p.EclLongitude, 360);
        long double diff = std::fabs(NormalizeDegrees(p.RightAscension) - p.EclLongitude);
        // The smaller way round the circle counts, so 359 against 1 gives 2 and not 358. With an
        // obliquity near 23.44 degrees the two angles differ by at most about 2.5 degrees, so 3 is
        // enough to catch a wrong quadrant.
        ASSERT_LT(std::min(diff, 360 - diff), 3) << "day " << day;
    }
}

TEST(SunPosition, BeforeTheGregorianReformIsFiniteAndThatOfJulianDateZero)
{
    TBodyPosition early;
    TBodyPosition earlier;
    // Noon on the day before the first Gregorian day. Julian date 0 lies about 67 centuries before
    // 2000, far outside the range the series are meant for, so finite and equal results are asked
    // for and not particular values.
    SunPosition(early, MakeDT(1582, 10, 14, 12));
    SunPosition(earlier, MakeDT(1000, 1, 1));
    for (long double v : {early.EclLongitude, early.RightAscension, early.Declination, early.Distance})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(early.EclLongitude, earlier.EclLongitude);
    EXPECT_EQ(early.Distance, earlier.Distance);
}

} // namespace
