// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Sine and cosine of an angle in degrees: a table at steps of 2.8125 degrees and short series for the rest.
#pragma once

#include <cmath>
#include <limits>

namespace TimeFunc::Detail {

static_assert(std::numeric_limits<long double>::digits >= 64, "the engine computes in extended precision");

// sin(k * 2.8125 degrees) for k = 0 ... 127; the cosine of step k is the sine of step k + 32 (mod 128).
inline constexpr long double SineSteps[128] = {
    0.0L,
    4.906767432741801425495498e-2L,
    9.801714032956060199419556e-2L,
    1.467304744553617516588501e-1L,
    1.950903220161282678482849e-1L,
    2.429801799032638899482742e-1L,
    2.902846772544623676361924e-1L,
    3.368898533922200506892532e-1L,
    3.826834323650897717284600e-1L,
    4.275550934302820943209669e-1L,
    4.713967368259976485563876e-1L,
    5.141027441932217265936938e-1L,
    5.555702330196022247428308e-1L,
    5.956993044924333434670365e-1L,
    6.343932841636454982151716e-1L,
    6.715589548470184006253769e-1L,
    7.071067811865475244008444e-1L,
    7.409511253549590911756169e-1L,
    7.730104533627369608109066e-1L,
    8.032075314806449098066765e-1L,
    8.314696123025452370787884e-1L,
    8.577286100002720699022700e-1L,
    8.819212643483550297127569e-1L,
    9.039892931234433315862003e-1L,
    9.238795325112867561281832e-1L,
    9.415440651830207784125094e-1L,
    9.569403357322088649357979e-1L,
    9.700312531945439926039842e-1L,
    9.807852804032304491261822e-1L,
    9.891765099647809734516737e-1L,
    9.951847266721968862448370e-1L,
    9.987954562051723927147716e-1L,
    1.000000000000000000000000e+0L,
    9.987954562051723927147716e-1L,
    9.951847266721968862448370e-1L,
    9.891765099647809734516737e-1L,
    9.807852804032304491261822e-1L,
    9.700312531945439926039842e-1L,
    9.569403357322088649357979e-1L,
    9.415440651830207784125094e-1L,
    9.238795325112867561281832e-1L,
    9.039892931234433315862003e-1L,
    8.819212643483550297127569e-1L,
    8.577286100002720699022700e-1L,
    8.314696123025452370787884e-1L,
    8.032075314806449098066765e-1L,
    7.730104533627369608109066e-1L,
    7.409511253549590911756169e-1L,
    7.071067811865475244008444e-1L,
    6.715589548470184006253769e-1L,
    6.343932841636454982151716e-1L,
    5.956993044924333434670365e-1L,
    5.555702330196022247428308e-1L,
    5.141027441932217265936938e-1L,
    4.713967368259976485563876e-1L,
    4.275550934302820943209669e-1L,
    3.826834323650897717284600e-1L,
    3.368898533922200506892532e-1L,
    2.902846772544623676361924e-1L,
    2.429801799032638899482742e-1L,
    1.950903220161282678482849e-1L,
    1.467304744553617516588501e-1L,
    9.801714032956060199419556e-2L,
    4.906767432741801425495498e-2L,
    0.0L,
    -4.906767432741801425495498e-2L,
    -9.801714032956060199419556e-2L,
    -1.467304744553617516588501e-1L,
    -1.950903220161282678482849e-1L,
    -2.429801799032638899482742e-1L,
    -2.902846772544623676361924e-1L,
    -3.368898533922200506892532e-1L,
    -3.826834323650897717284600e-1L,
    -4.275550934302820943209669e-1L,
    -4.713967368259976485563876e-1L,
    -5.141027441932217265936938e-1L,
    -5.555702330196022247428308e-1L,
    -5.956993044924333434670365e-1L,
    -6.343932841636454982151716e-1L,
    -6.715589548470184006253769e-1L,
    -7.071067811865475244008444e-1L,
    -7.409511253549590911756169e-1L,
    -7.730104533627369608109066e-1L,
    -8.032075314806449098066765e-1L,
    -8.314696123025452370787884e-1L,
    -8.577286100002720699022700e-1L,
    -8.819212643483550297127569e-1L,
    -9.039892931234433315862003e-1L,
    -9.238795325112867561281832e-1L,
    -9.415440651830207784125094e-1L,
    -9.569403357322088649357979e-1L,
    -9.700312531945439926039842e-1L,
    -9.807852804032304491261822e-1L,
    -9.891765099647809734516737e-1L,
    -9.951847266721968862448370e-1L,
    -9.987954562051723927147716e-1L,
    -1.000000000000000000000000e+0L,
    -9.987954562051723927147716e-1L,
    -9.951847266721968862448370e-1L,
    -9.891765099647809734516737e-1L,
    -9.807852804032304491261822e-1L,
    -9.700312531945439926039842e-1L,
    -9.569403357322088649357979e-1L,
    -9.415440651830207784125094e-1L,
    -9.238795325112867561281832e-1L,
    -9.039892931234433315862003e-1L,
    -8.819212643483550297127569e-1L,
    -8.577286100002720699022700e-1L,
    -8.314696123025452370787884e-1L,
    -8.032075314806449098066765e-1L,
    -7.730104533627369608109066e-1L,
    -7.409511253549590911756169e-1L,
    -7.071067811865475244008444e-1L,
    -6.715589548470184006253769e-1L,
    -6.343932841636454982151716e-1L,
    -5.956993044924333434670365e-1L,
    -5.555702330196022247428308e-1L,
    -5.141027441932217265936938e-1L,
    -4.713967368259976485563876e-1L,
    -4.275550934302820943209669e-1L,
    -3.826834323650897717284600e-1L,
    -3.368898533922200506892532e-1L,
    -2.902846772544623676361924e-1L,
    -2.429801799032638899482742e-1L,
    -1.950903220161282678482849e-1L,
    -1.467304744553617516588501e-1L,
    -9.801714032956060199419556e-2L,
    -4.906767432741801425495498e-2L,
};

inline constexpr long double DegreesPerStep = 2.8125L; // 360/128, exact in binary
inline constexpr long double TurnsPerDegree = 1.0L / 360;
inline constexpr long double StepsPerDegree = 128.0L / 360;
inline constexpr long double RadiansPerDegree = 1.745329251994329576923690768489e-2L;

// X reduced to [0, 360). X - 360 n is exact for any whole n near X/360, so any such n gives the same
// remainder: a cheap truncated n serves where it fits; beyond, the library's exact remainder.
inline long double NormalizedDegrees(long double X)
{
    const long double q = X * TurnsPerDegree;
    long double r;
    if (q > -0x1p52L && q < 0x1p52L) {
        // Through double: its conversion to an integer is a single instruction, the extended one is not.
        r = X - 360 * static_cast<long double>(static_cast<long long>(static_cast<double>(q)));
    } else {
        r = std::fmod(X, 360.0L);
    }
    while (r < 0)
        r += 360;
    // A tiny negative remainder comes back as exactly 360 once a turn is added: that is 0.
    if (r >= 360)
        r = 0;
    return r;
}

// Sine and cosine of X degrees. X = k*2.8125 + r with a whole k is split exactly (k*2.8125 is a
// multiple of 1/16 close to X), so the only roundings are those of r in radians and of the short
// series; k need not be the nearest step, |r| < 2.8125 degrees (0.05 rad) suffices. An angle whose
// steps do not fit an integer is reduced to [0, 360) first; NaN and infinities give NaN.
inline void SinCosDeg(long double X, long double& Sin, long double& Cos)
{
    long double q = X * StepsPerDegree;
    if (!(q > -0x1p52L && q < 0x1p52L)) {
        X = NormalizedDegrees(X);
        if (!(X >= 0 && X <= 360)) {
            Sin = Cos = std::numeric_limits<long double>::quiet_NaN();
            return;
        }
        q = X * StepsPerDegree;
    }
    // Through double: its conversion to an integer is a single instruction, the extended one is not.
    const long long k = static_cast<long long>(static_cast<double>(q));
    const long double r = (X - static_cast<long double>(k) * DegreesPerStep) * RadiansPerDegree;
    const long double r2 = r * r;
    // Taylor series to r^9 and r^10: the next terms are below 1e-22. The coefficients are doubles:
    // their relative error of 1e-16 weighs at most 3e-22 in the result, and they load faster.
    constexpr double S1 = -1.0 / 6, S2 = 1.0 / 120, S3 = -1.0 / 5040, S4 = 1.0 / 362880;
    constexpr double C1 = -1.0 / 2, C2 = 1.0 / 24, C3 = -1.0 / 720, C4 = 1.0 / 40320, C5 = -1.0 / 3628800;
    const long double sr = r + r * r2 * (S1 + r2 * (S2 + r2 * (S3 + r2 * S4)));
    const long double cr = 1 + r2 * (C1 + r2 * (C2 + r2 * (C3 + r2 * (C4 + r2 * C5))));
    const long double sk = SineSteps[k & 127];
    const long double ck = SineSteps[(k + 32) & 127];
    Sin = sk * cr + ck * sr;
    Cos = ck * cr - sk * sr;
}

inline long double FastSinDeg(long double X)
{
    long double s, c;
    SinCosDeg(X, s, c);
    return s;
}

inline long double FastCosDeg(long double X)
{
    long double s, c;
    SinCosDeg(X, s, c);
    return c;
}

// A point on the unit circle: the cosine and sine of one angle.
struct TUnit {
    long double Cos, Sin;
};

// Angle addition.
inline TUnit operator*(const TUnit& a, const TUnit& b)
{
    return {a.Cos * b.Cos - a.Sin * b.Sin, a.Sin * b.Cos + a.Cos * b.Sin};
}

// Cosine and sine of k times an angle for k = -Count ... Count (Count at most 4), each multiple
// taken from the kernel rather than by repeated addition.
class TMultiples {
public:
    TMultiples(long double Degrees, int Count)
    {
        Units_[4] = {1, 0};
        for (int k = 1; k <= Count; ++k) {
            long double s, c;
            SinCosDeg(k * Degrees, s, c);
            Units_[4 + k] = {c, s};
            Units_[4 - k] = {c, -s};
        }
    }
    const TUnit& Of(int k) const { return Units_[k + 4]; }

private:
    TUnit Units_[9];
};

// The unit of a sum of whole multiples of a few angles (a row of a periodic series). A zero multiple
// is skipped: multiplying by (1, 0) would leave the value exactly as it is anyway.
inline TUnit Combine(const TMultiples& A, int a, const TMultiples& B, int b, const TMultiples& C, int c,
                     const TMultiples& D, int d)
{
    TUnit u = A.Of(a);
    if (b != 0)
        u = u * B.Of(b);
    if (c != 0)
        u = u * C.Of(c);
    if (d != 0)
        u = u * D.Of(d);
    return u;
}

} // namespace TimeFunc::Detail
