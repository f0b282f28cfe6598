// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Rising, transit and setting by the book's single step (Meeus chapter 15).
#include "TimeFunc.h"

#include "EngineDetail.h"
#include "MyMath.h"

#include <cfenv>
#include <cmath>

namespace TimeFunc {

namespace {

// Largest correction of a rise or set estimate that still counts as a crossing: half a day.
constexpr long double MaxRiseSetCorrection = 0.5L;

// Whole-day fraction of M keeping its sign, moved into [0, 1).
long double ReduceFraction(long double M)
{
    long double f = M - std::trunc(M);
    if (f < 0)
        f += 1;
    return f;
}

} // namespace

long double Interpolate3(long double N, long double Y1, long double Y2, long double Y3)
{
    long double A = Y2 - Y1;
    long double B = Y3 - Y2;
    // Carry right ascension across the seam of the (-90, 270) range.
    if (A > 100)
        A -= 360;
    else if (A < -100)
        A += 360;
    if (B > 100)
        B -= 360;
    else if (B < -100)
        B += 360;
    // Meeus 3.3
    return Y2 + (N / 2) * (A + B + N * (B - A));
}

namespace Detail {

long double MoonStandardAltitude(long double Parallax)
{
    return 0.7275L * Parallax - 34.0L / 60;
}

long double EventCorrection(const TRiseSetInput& C, TSkyEvent Kind, long double M)
{
    const long double n = M + C.DeltaT;
    const long double alpha = Interpolate3(n, C.Alpha[0], C.Alpha[1], C.Alpha[2]);
    const long double delta = Interpolate3(n, C.Delta[0], C.Delta[1], C.Delta[2]);
    const long double theta = C.Theta0 + 360.985647L * M;
    long double H = NormalizeDegrees(theta - C.Longitude - alpha);
    if (H > 180)
        H -= 360;
    // Meeus 13.6
    const long double h =
        ArcSinDeg(SinDeg(C.Latitude) * SinDeg(delta) + CosDeg(C.Latitude) * CosDeg(delta) * CosDeg(H));
    switch (Kind) {
    case seTransit:
        return -H / 360;
    case seRise:
    case seSet: {
        const long double divisor = 360 * CosDeg(delta) * CosDeg(C.Latitude) * SinDeg(H);
        if (divisor == 0)
            throw TDivisionByZero{};
        return (h - C.H0) / divisor;
    }
    default:
        return 0;
    }
}

TSingleStep SingleStep(const TRiseSetInput& C, TDateTime D0)
{
    // Meeus 15.1
    const long double cosH0 = (SinDeg(C.H0) - SinDeg(C.Latitude) * SinDeg(C.Delta[1])) /
                              (CosDeg(C.Latitude) * CosDeg(C.Delta[1]));
    // A body that does not cross its standard altitude on the day (or only touches it) has no
    // rise and no set by this method; the transit is found as usual. The same holds where the
    // correction below cannot resolve the crossing.
    bool crosses = cosH0 > -1 && cosH0 < 1;
    const long double H0 = crosses ? ArcCosDeg(cosH0) : 0;

    long double m0 = 0;
    long double m1 = 0;
    long double m2 = 0;
    long double e0 = 0, e1 = 0, e2 = 0;
    bool failed = false;
    {
        // Any division by zero or invalid operation in the estimates or their corrections makes all
        // three of them 0.
        std::feclearexcept(FE_DIVBYZERO | FE_INVALID);
        try {
            // Meeus 15.2
            m0 = e0 = ReduceFraction((C.Alpha[1] + C.Longitude - C.Theta0) / 360);
            m1 = e1 = ReduceFraction(m0 - H0 / 360);
            m2 = e2 = ReduceFraction(m0 + H0 / 360);
            m0 += EventCorrection(C, seTransit, m0);
            if (crosses) {
                const long double riseCorrection = EventCorrection(C, seRise, m1);
                const long double setCorrection = EventCorrection(C, seSet, m2);
                m1 += riseCorrection;
                m2 += setCorrection;
                // Near the limit of crossing (a Moon that just grazes its altitude far north or
                // south) the one correction step divides by a sine close to 0 and throws the event
                // days away: the day has no rise and set that this method can resolve.
                if (std::fabs(riseCorrection) > MaxRiseSetCorrection ||
                    std::fabs(setCorrection) > MaxRiseSetCorrection)
                    crosses = false;
            }
        } catch (const MyMath::EInvalidOp&) {
            failed = true;
        } catch (const TDivisionByZero&) {
            failed = true;
        }
        if (failed || std::fetestexcept(FE_DIVBYZERO | FE_INVALID) || !std::isfinite(m0) || !std::isfinite(m1) ||
            !std::isfinite(m2)) {
            m0 = m1 = m2 = 0;
            failed = true;
        }
    }
    TSingleStep s{};
    s.D0 = D0;
    s.Rise = static_cast<TDateTime>(D0 + m1);
    s.Set = static_cast<TDateTime>(D0 + m2);
    s.Transit = static_cast<TDateTime>(D0 + m0);
    s.Estimate[seRise] = e1;
    s.Estimate[seSet] = e2;
    s.Estimate[seTransit] = e0;
    s.Crosses = crosses;
    s.Failed = failed;
    return s;
}

bool ShiftedStep(const TRiseSetInput& C, const TSingleStep& S, TSkyEvent Kind, int Days, TDateTime& At)
{
    if (S.Failed || (Kind != seTransit && !S.Crosses))
        return false;
    const long double m = S.Estimate[Kind] + Days;
    std::feclearexcept(FE_DIVBYZERO | FE_INVALID);
    try {
        const long double correction = EventCorrection(C, Kind, m);
        if (Kind != seTransit && std::fabs(correction) > MaxRiseSetCorrection)
            return false;
        const long double at = S.D0 + (m + correction);
        if (std::fetestexcept(FE_DIVBYZERO | FE_INVALID) || !std::isfinite(at))
            return false;
        At = static_cast<TDateTime>(at);
        return true;
    } catch (const MyMath::EInvalidOp&) {
        return false;
    } catch (const TDivisionByZero&) {
        return false;
    }
}

TZeroHourPlace ZeroHourPlace(bool IsSun, TDateTime Day, long double Latitude, long double Longitude)
{
    TBodyPosition pos;
    if (IsSun) {
        SunPosition(pos, Day);
    } else {
        // The Moon's place is made topocentric at 0h as well.
        MoonPosition(pos, Day);
        MakeTopocentricAt(pos, Day, Latitude, Longitude, 0, pos.Distance);
    }
    return {pos.RightAscension, pos.Declination};
}

TRiseSetInput StepInput(bool IsSun, TDateTime D0, const TZeroHourPlace* Places, TDateTime ParallaxAt,
                        long double Latitude, long double Longitude)
{
    TRiseSetInput c{};
    c.Latitude = Latitude;
    c.Longitude = Longitude;
    if (IsSun) {
        c.H0 = SunStandardAltitude;
    } else {
        // The Moon's standard altitude follows its parallax at the given instant (Meeus 15.1).
        c.H0 = MoonStandardAltitude(MoonHorizontalParallax(MoonDistance(ParallaxAt)));
    }
    c.Theta0 = SiderealTime(D0);
    for (int k = 0; k < 3; ++k) {
        c.Alpha[k] = Places[k].Alpha;
        c.Delta[k] = Places[k].Delta;
    }
    return c;
}

} // namespace Detail

} // namespace TimeFunc
