// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Trigonometry in radians, with the limits of the arcsine made explicit.
#include "MyMath.h"

#include <cmath>

namespace MyMath {

EInvalidOp::EInvalidOp() : std::domain_error("Invalid floating point operation") {}

long double ArcTan2(long double Y, long double X)
{
    if (X == 0) {
        // The direction straight up or down; the quotient itself would divide by zero.
        if (Y > 0)
            return Pi / 2;
        if (Y < 0)
            return -Pi / 2;
        return 0;
    }
    const long double a = std::atan(Y / X);
    return X < 0 ? a + Pi : a;
}

long double ArcSin(long double X)
{
    if (!(std::fabs(X) <= 1))
        throw EInvalidOp();
    if (X == 1)
        return Pi / 2;
    if (X == -1)
        return -Pi / 2;
    return std::atan(X / std::sqrt(1 - X * X));
}

long double ArcCos(long double X)
{
    return Pi / 2 - ArcSin(X);
}

} // namespace MyMath
