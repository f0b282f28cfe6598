// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Rising, transit and setting of the Sun and the Moon (Meeus chapter 15).
#include "TimeFunc.h"

#include "EngineDetail.h"
#include "MyMath.h"

#include <cfenv>
#include <cmath>

namespace TimeFunc {

namespace {

constexpr long double SunStandardAltitude = -0.8333L;
// Largest correction of a rise or set estimate that still counts as found: half a day.
constexpr long double MaxRiseSetCorrection = 0.5L;

// Positions of the body at 0h UT of the day before, the day itself and the day after, and what
// the single correction of each estimate needs besides.
struct TRiseSetContext {
    long double Alpha[3];
    long double Delta[3];
    long double Theta0;
    long double Latitude;
    long double Longitude;
    long double H0; // standard altitude
};

// Whole-day fraction of M keeping its sign, moved into [0, 1).
long double ReduceFraction(long double M)
{
    long double f = M - std::trunc(M);
    if (f < 0)
        f += 1;
    return f;
}

// Thrown inside the correction step where it would divide by zero.
struct TDivisionByZero {};

// The correction of estimate M for the event Kind (Meeus 15.3 and the steps after it).
long double EventCorrection(const TRiseSetContext& C, TSkyEvent Kind, long double M)
{
    const long double alpha = Interpolate3(M, C.Alpha[0], C.Alpha[1], C.Alpha[2]);
    const long double delta = Interpolate3(M, C.Delta[0], C.Delta[1], C.Delta[2]);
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

TDateTime RiseTransitSet(bool IsSun, TSkyEvent Event, TDateTime Date, long double Latitude, long double Longitude)
{
    if (Event != seRise && Event != seSet && Event != seTransit)
        return 0;

    TRiseSetContext c{};
    c.Latitude = Latitude;
    c.Longitude = Longitude;

    if (IsSun) {
        c.H0 = SunStandardAltitude;
    } else {
        // The Moon's standard altitude follows its parallax at Date itself (Meeus 15.1).
        TBodyPosition moon;
        MoonPosition(moon, Date);
        Detail::MakeTopocentricAt(moon, Date, Latitude, Longitude, 0, moon.Distance);
        c.H0 = 0.7275L * moon.Parallax - 34.0L / 60;
    }

    const TDateTime D0 = std::floor(Date);
    c.Theta0 = SiderealTime(D0);
    for (int k = 0; k < 3; ++k) {
        const TDateTime at = D0 + (k - 1);
        TBodyPosition pos;
        if (IsSun) {
            SunPosition(pos, at);
        } else {
            MoonPosition(pos, at);
            Detail::MakeTopocentricAt(pos, at, Latitude, Longitude, 0, pos.Distance);
        }
        c.Alpha[k] = pos.RightAscension;
        c.Delta[k] = pos.Declination;
    }

    // Meeus 15.1
    const long double cosH0 =
        (SinDeg(c.H0) - SinDeg(Latitude) * SinDeg(c.Delta[1])) / (CosDeg(Latitude) * CosDeg(c.Delta[1]));
    // A body that does not cross its standard altitude on the day (or only touches it) has no
    // rise and no set; both report 00:00 UT of the day, the transit is found as usual. The same
    // holds where the correction below cannot resolve the crossing.
    bool crosses = cosH0 > -1 && cosH0 < 1;
    const long double H0 = crosses ? ArcCosDeg(cosH0) : 0;

    long double m0 = 0;
    long double m1 = 0;
    long double m2 = 0;
    {
        // Any division by zero or invalid operation in the estimates or their corrections makes all
        // three of them 0.
        std::feclearexcept(FE_DIVBYZERO | FE_INVALID);
        bool failed = false;
        try {
            // Meeus 15.2
            m0 = ReduceFraction((c.Alpha[1] + Longitude - c.Theta0) / 360);
            m1 = ReduceFraction(m0 - H0 / 360);
            m2 = ReduceFraction(m0 + H0 / 360);
            m0 += EventCorrection(c, seTransit, m0);
            if (crosses) {
                const long double riseCorrection = EventCorrection(c, seRise, m1);
                const long double setCorrection = EventCorrection(c, seSet, m2);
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
        }
    }

    switch (Event) {
    case seRise:
        return crosses ? D0 + m1 : D0;
    case seSet:
        return crosses ? D0 + m2 : D0;
    default:
        return D0 + m0;
    }
}

TDateTime SunRise(TDateTime Date, long double Latitude, long double Longitude)
{
    return RiseTransitSet(true, seRise, Date, Latitude, Longitude);
}

TDateTime SunSet(TDateTime Date, long double Latitude, long double Longitude)
{
    return RiseTransitSet(true, seSet, Date, Latitude, Longitude);
}

TDateTime SunTransit(TDateTime Date, long double Latitude, long double Longitude)
{
    return RiseTransitSet(true, seTransit, Date, Latitude, Longitude);
}

TDateTime MoonRise(TDateTime Date, long double Latitude, long double Longitude)
{
    return RiseTransitSet(false, seRise, Date, Latitude, Longitude);
}

TDateTime MoonSet(TDateTime Date, long double Latitude, long double Longitude)
{
    return RiseTransitSet(false, seSet, Date, Latitude, Longitude);
}

TDateTime MoonTransit(TDateTime Date, long double Latitude, long double Longitude)
{
    return RiseTransitSet(false, seTransit, Date, Latitude, Longitude);
}

} // namespace TimeFunc
