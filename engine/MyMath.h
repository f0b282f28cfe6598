// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Trigonometry in radians, in 80-bit extended precision.
#pragma once

#include <stdexcept>

namespace MyMath {

// Extended-precision pi.
inline constexpr long double Pi = 3.141592653589793238462643383279502884L;

// Raised where a computation would divide by zero or take the root of a negative number.
class EInvalidOp : public std::domain_error {
public:
    EInvalidOp();
};

// arctan(Y/X) for X >= 0, arctan(Y/X) + pi for X < 0: range (-pi/2, 3pi/2).
// X = 0 gives +pi/2 for Y > 0, -pi/2 for Y < 0 and 0 for Y = 0.
long double ArcTan2(long double Y, long double X);

// arctan(X / sqrt(1 - X^2)) in radians; X = +-1 gives +-pi/2; |X| > 1 (or NaN) throws EInvalidOp.
long double ArcSin(long double X);

// pi/2 - ArcSin(X), radians in [0, pi]; |X| > 1 (or NaN) throws EInvalidOp.
long double ArcCos(long double X);

} // namespace MyMath
