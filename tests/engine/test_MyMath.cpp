// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Radian trigonometry: the quadrant rule of ArcTan2 and the limits of the arcsine.
#include "MyMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using MyMath::Pi;

// In the 80-bit extended format, neighbouring values near pi lie about 2.2e-19 apart, so this
// leaves room for only a few rounding steps. A long double no wider than double could not resolve
// it.
constexpr long double Tight = 1e-18L;

struct TwoArgCase {
    const char* name;
    long double y, x, expected;
};

TEST(MyMathArcTan2, QuadrantsFollowTheSignOfX)
{
    const TwoArgCase cases[] = {
        {"first quadrant", 1, 1, Pi / 4},
        {"second quadrant", 1, -1, 3 * Pi / 4},
        {"third quadrant is above pi, not negative", -1, -1, 5 * Pi / 4},
        {"fourth quadrant stays negative", -1, 1, -Pi / 4},
        {"positive x axis", 0, 1, 0},
        {"negative x axis", 0, -1, Pi},
        {"straight up", 1, 0, Pi / 2},
        {"straight down", -1, 0, -Pi / 2},
        {"origin", 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MyMath::ArcTan2(c.y, c.x), c.expected, Tight) << c.name;
}

TEST(MyMathArcTan2, RangeIsMinusHalfPiToThreeHalvesPi)
{
    for (int k = 0; k < 3600; ++k) {
        // The step is a tenth of a degree. The small offset keeps the angle off the axes: k = 2700
        // would otherwise land on 3 * Pi / 2, where the result jumps down to -Pi / 2 and the
        // strict bounds below could fail.
        const long double a = k * Pi / 1800 + 1e-9L;
        const long double r = MyMath::ArcTan2(std::sin(a), std::cos(a));
        ASSERT_GT(r, -Pi / 2) << "angle " << static_cast<double>(a);
        ASSERT_LT(r, 3 * Pi / 2) << "angle " << static_cast<double>(a);
        // Same direction as the input angle.
        ASSERT_NEAR(std::cos(r), std::cos(a), 1e-15L);
        // Both functions are needed, since the cosine alone would also accept the mirrored angle.
        // The angles themselves can differ by a full turn: 350 degrees comes back as -10.
        ASSERT_NEAR(std::sin(r), std::sin(a), 1e-15L);
    }
}

struct OneArgCase {
    const char* name;
    long double x, expected;
};

TEST(MyMathArcSin, ValuesAndLimits)
{
    const OneArgCase cases[] = {
        {"zero", 0, 0},
        {"one half", 0.5L, Pi / 6},
        {"minus one half", -0.5L, -Pi / 6},
        {"upper limit", 1, Pi / 2},
        {"lower limit", -1, -Pi / 2},
        {"just inside the limit", 1 - 1e-18L, std::asin(1 - 1e-18L)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MyMath::ArcSin(c.x), c.expected, 1e-9L) << c.name;
    // The ends must be exact, which the tolerance above would not show.
    EXPECT_EQ(MyMath::ArcSin(1), Pi / 2);
    EXPECT_EQ(MyMath::ArcSin(-1), -Pi / 2);
}

TEST(MyMathArcSin, OutsideTheDomainThrows)
{
    // The first two values are distinct from 1 and -1 only in extended precision. NaN compares
    // false with both limits, so a plain x < -1 || x > 1 test would let it through.
    const long double bad[] = {1 + 1e-18L, -1 - 1e-18L, 2, -7, std::numeric_limits<long double>::infinity(),
                               std::numeric_limits<long double>::quiet_NaN()};
    for (long double x : bad) {
        EXPECT_THROW(MyMath::ArcSin(x), MyMath::EInvalidOp) << static_cast<double>(x);
        EXPECT_THROW(MyMath::ArcCos(x), MyMath::EInvalidOp) << static_cast<double>(x);
    }
}

TEST(MyMathArcCos, ValuesAndLimits)
{
    const OneArgCase cases[] = {
        {"zero", 0, Pi / 2},
        {"one half", 0.5L, Pi / 3},
        {"minus one half", -0.5L, 2 * Pi / 3},
        {"upper limit", 1, 0},
        {"lower limit", -1, Pi},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MyMath::ArcCos(c.x), c.expected, 1e-15L) << c.name;
    EXPECT_EQ(MyMath::ArcCos(1), 0);
    EXPECT_EQ(MyMath::ArcCos(-1), Pi);
}

} // namespace
