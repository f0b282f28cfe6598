// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Rising, transit and setting of the Sun and the Moon (Meeus chapter 15).
#include "TimeFunc.h"

#include "EngineDetail.h"
#include "MyMath.h"

#include <algorithm>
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

namespace {

// The single step of Meeus for one UT day: all three events at once. Rise and set are marked
// not found where the body does not cross its standard altitude that day (or only grazes it).
struct TSingleStep {
    TDateTime D0;
    TDateTime Rise, Set, Transit;
    bool Crosses;
};

TSingleStep SingleStep(bool IsSun, TDateTime Date, long double Latitude, long double Longitude)
{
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
    // rise and no set by this method; the transit is found as usual. The same holds where the
    // correction below cannot resolve the crossing.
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
    return {D0, static_cast<TDateTime>(D0 + m1), static_cast<TDateTime>(D0 + m2), static_cast<TDateTime>(D0 + m0),
            crosses};
}

// --- Refinement where the single step is far from the sky ------------------------------------

// How far the single step may lie from the crossing of the body's own positions and still be
// kept: its method (topocentric places at 0h with an altitude meant for the geocentric Moon)
// is minutes off by nature; beyond these it has lost the event.
constexpr long double MoonKeepDays = 10.0L / 1440;
constexpr long double SunKeepDays = 1.0L / 1440;
// Geocentric standard altitude of the Sun (Meeus 15: -50', refraction and semidiameter).
constexpr long double SunGeocentricAltitude = -50.0L / 60;
// Convergence of the refined instants, in days (about 0.01 s).
constexpr long double RefineTolerance = 1e-7L;
// Hour angle gained per day: the Earth's turn less the body's own motion in right ascension.
constexpr long double SunHourRate = 360.0L;
constexpr long double MoonHourRate = 347.8L;

// The body as seen at one instant, with geocentric positions: how far above its standard altitude
// (Meeus 0.7275 parallax - 34' for the Moon, -50' for the Sun), its hour angle in (-180, 180] and
// the divisor of Meeus' rise/set correction.
struct TSky {
    long double Above;
    long double HourAngle;
    long double Divisor;
};

TSky SkyAt(bool IsSun, long double T, long double Latitude, long double Longitude)
{
    const TDateTime at = static_cast<TDateTime>(T);
    TBodyPosition pos;
    long double h0 = SunGeocentricAltitude;
    if (IsSun) {
        SunPosition(pos, at);
    } else {
        MoonPosition(pos, at);
        TBodyPosition seen = pos; // only for the parallax; the place stays geocentric
        Detail::MakeTopocentricAt(seen, at, Latitude, Longitude, 0, pos.Distance);
        h0 = 0.7275L * seen.Parallax - 34.0L / 60;
    }
    long double H = NormalizeDegrees(SiderealTime(at) - Longitude - pos.RightAscension);
    if (H > 180)
        H -= 360;
    // Meeus 13.6
    const long double h = ArcSinDeg(SinDeg(Latitude) * SinDeg(pos.Declination) +
                                    CosDeg(Latitude) * CosDeg(pos.Declination) * CosDeg(H));
    return {h - h0, H, 360 * CosDeg(pos.Declination) * CosDeg(Latitude) * SinDeg(H)};
}

// The crossing of kind Event next to Guess by Meeus' correction repeated on the positions at each
// new instant, or false where it does not settle within a quarter of a day on that kind.
bool ConvergeFrom(bool IsSun, TSkyEvent Event, long double Guess, long double Latitude, long double Longitude,
                  long double& At)
{
    long double t = Guess;
    for (int i = 0; i < 12; ++i) {
        const TSky s = SkyAt(IsSun, t, Latitude, Longitude);
        if (s.Divisor == 0 || (Event == seRise) != (s.HourAngle < 0))
            return false;
        const long double step = s.Above / s.Divisor;
        t += step;
        if (!std::isfinite(t) || std::fabs(t - Guess) > 0.25L)
            return false;
        if (std::fabs(step) < RefineTolerance) {
            At = t;
            return true;
        }
    }
    return false;
}

// The instant near Guess where the body's hour angle is Target (0 or 180 degrees), with the
// body's altitude above its standard one there.
struct TCut {
    long double At;
    long double Above;
};

TCut HourAngleCut(bool IsSun, long double Target, long double Guess, long double Latitude, long double Longitude)
{
    const long double rate = IsSun ? SunHourRate : MoonHourRate;
    long double t = Guess;
    TSky s{};
    for (int i = 0; i < 3; ++i) {
        s = SkyAt(IsSun, t, Latitude, Longitude);
        long double d = NormalizeDegrees(s.HourAngle - Target);
        if (d > 180)
            d -= 360;
        if (std::fabs(d) < 0.01L)
            break;
        t -= d / rate;
    }
    // The last instant looked at: the altitude there is what the cut needs, a few seconds off the
    // exact transit at most.
    return {t, s.Above};
}

// The rise and set in [D0, D0 + 1) by the body's own positions: the day is cut at its upper and
// lower transits, between which the altitude only climbs or only falls, and each piece that
// brackets a crossing is closed in on (false position, Illinois variant). The first of each kind.
void SearchDay(bool IsSun, long double D0, long double Latitude, long double Longitude, bool WantRise, bool WantSet,
               TDayEvent& Rise, TDayEvent& Set)
{
    TCut cuts[8];
    int n = 0;
    const TSky first = SkyAt(IsSun, D0, Latitude, Longitude);
    cuts[n++] = {D0, first.Above};
    const long double rate = IsSun ? SunHourRate : MoonHourRate;
    for (const long double target : {0.0L, 180.0L}) {
        TCut c = HourAngleCut(IsSun, target, D0 + NormalizeDegrees(target - first.HourAngle) / rate, Latitude,
                              Longitude);
        // At most two of each in a day; positions that do not move (dates the time base cannot
        // place) must not hold the search.
        for (int k = 0; k < 3 && c.At < D0 + 1 && n < 7; ++k) {
            const long double previous = c.At;
            if (c.At > D0) {
                // Kept in time order.
                int slot = n++;
                for (; slot > 0 && cuts[slot - 1].At > c.At; --slot)
                    cuts[slot] = cuts[slot - 1];
                cuts[slot] = c;
            }
            c = HourAngleCut(IsSun, target, c.At + 360 / rate, Latitude, Longitude);
            if (!(c.At > previous))
                break;
        }
    }
    cuts[n++] = {D0 + 1, SkyAt(IsSun, D0 + 1, Latitude, Longitude).Above};

    for (int i = 1; i < n; ++i) {
        const bool rising = cuts[i - 1].Above < 0 && cuts[i].Above >= 0;
        const bool setting = cuts[i - 1].Above >= 0 && cuts[i].Above < 0;
        TDayEvent& event = rising ? Rise : Set;
        if (!(rising && WantRise && !Rise.Found) && !(setting && WantSet && !Set.Found))
            continue;
        // Below the altitude counts negative on both kinds' pieces.
        const long double sense = rising ? 1 : -1;
        long double a = cuts[i - 1].At, fa = sense * cuts[i - 1].Above;
        long double b = cuts[i].At, fb = sense * cuts[i].Above;
        int side = 0;
        for (int k = 0; k < 40 && b - a > RefineTolerance; ++k) {
            const long double c = b - fb * (b - a) / (fb - fa);
            const long double fc = sense * SkyAt(IsSun, c, Latitude, Longitude).Above;
            if (fc >= 0) {
                b = c;
                fb = fc;
                if (side == 1)
                    fa /= 2;
                side = 1;
            } else {
                a = c;
                fa = fc;
                if (side == -1)
                    fb /= 2;
                side = -1;
            }
        }
        const long double at = (a + b) / 2;
        if (at >= D0 && at < D0 + 1)
            event = {true, static_cast<TDateTime>(at)};
    }
}

// Whether the single step's rise or set (Event) stands: the correction one more step on the
// body's own positions at that instant would make is within the keep limit.
bool SingleStepStands(bool IsSun, TSkyEvent Event, TDateTime Single, long double Latitude, long double Longitude)
{
    const TSky s = SkyAt(IsSun, Single, Latitude, Longitude);
    if (s.Divisor == 0 || (Event == seRise) != (s.HourAngle < 0))
        return false;
    return std::fabs(s.Above / s.Divisor) <= (IsSun ? SunKeepDays : MoonKeepDays);
}

// Rise and set (as wanted) of the UT day of the single step S: the single step's where it stands;
// otherwise its instant refined until it settles within the day, or the day's crossing sought
// anew, or none.
void CheckedEvents(bool IsSun, const TSingleStep& S, long double Latitude, long double Longitude, bool WantRise,
                   bool WantSet, TDayEvent& Rise, TDayEvent& Set)
{
    bool searchRise = false, searchSet = false;
    try {
        const auto check = [&](TSkyEvent kind, TDateTime single, TDayEvent& event) {
            if (!S.Crosses)
                return false;
            if (SingleStepStands(IsSun, kind, single, Latitude, Longitude)) {
                event = {true, single};
                return true;
            }
            long double refined = 0;
            if (ConvergeFrom(IsSun, kind, single, Latitude, Longitude, refined) && refined >= S.D0 &&
                refined < S.D0 + 1) {
                event = {true, static_cast<TDateTime>(refined)};
                return true;
            }
            return false;
        };
        searchRise = WantRise && !check(seRise, S.Rise, Rise);
        searchSet = WantSet && !check(seSet, S.Set, Set);
        if (searchRise || searchSet)
            SearchDay(IsSun, S.D0, Latitude, Longitude, searchRise, searchSet, Rise, Set);
    } catch (const MyMath::EInvalidOp&) {
        // A place the positions cannot be worked out for keeps what the single step gave.
        if (WantRise)
            Rise = {S.Crosses, S.Crosses ? S.Rise : S.D0};
        if (WantSet)
            Set = {S.Crosses, S.Crosses ? S.Set : S.D0};
    }
}

} // namespace

TUtDayEvents UtDayEvents(bool IsSun, TDateTime Date, long double Latitude, long double Longitude)
{
    const TSingleStep s = SingleStep(IsSun, Date, Latitude, Longitude);
    TUtDayEvents r;
    r.Transit = {true, s.Transit};
    CheckedEvents(IsSun, s, Latitude, Longitude, true, true, r.Rise, r.Set);
    return r;
}

TDateTime RiseTransitSet(bool IsSun, TSkyEvent Event, TDateTime Date, long double Latitude, long double Longitude)
{
    if (Event != seRise && Event != seSet && Event != seTransit)
        return 0;
    const TSingleStep s = SingleStep(IsSun, Date, Latitude, Longitude);
    if (Event == seTransit)
        return s.Transit;
    TDayEvent rise, set;
    CheckedEvents(IsSun, s, Latitude, Longitude, Event == seRise, Event == seSet, rise, set);
    const TDayEvent& e = Event == seRise ? rise : set;
    return e.Found ? e.At : s.D0;
}

namespace {

// One candidate of a local day: the instant and whether it lies within its own UT day.
struct TCandidate {
    TDateTime At;
    bool InOwnDay;
};

// The event of the local day [Start, Start + 1) among the UT days' candidates. One event found
// from two neighbouring UT days (the single step may reach past its day's end, or each day may
// place it on its own side of midnight) counts once: in the day, the version of the UT day it
// falls in is taken. Of two different events the earlier.
TDayEvent Pick(TCandidate* Candidates, int Count, long double Start)
{
    std::sort(Candidates, Candidates + Count, [](const TCandidate& a, const TCandidate& b) { return a.At < b.At; });
    // Versions of one event lie minutes apart, two events of one kind most of a day.
    constexpr double SameEvent = 0.1;
    const auto inDay = [Start](const TCandidate& c) { return c.At >= Start && c.At < Start + 1; };
    for (int i = 0; i < Count;) {
        int j = i;
        const TCandidate* best = nullptr;
        for (; j < Count && (j == i || Candidates[j].At - Candidates[i].At < SameEvent); ++j) {
            if (inDay(Candidates[j]) && (!best || (!best->InOwnDay && Candidates[j].InOwnDay)))
                best = &Candidates[j];
        }
        if (best)
            return {true, best->At};
        i = j;
    }
    return {};
}

} // namespace

TLocalDayEvents LocalDayEvents(bool IsSun, TDateTime Date, long double OffsetHours, long double Latitude,
                               long double Longitude)
{
    const long double day = std::floor(Date);
    const long double start = day - OffsetHours / 24;
    // A UT day's events lie within half a day of it: the days that can reach the local day.
    const long first = static_cast<long>(std::floor(start - 1.5L)) + 1;
    const long last = static_cast<long>(std::ceil(start + 1.5L)) - 1;
    TCandidate rises[4], sets[4], transits[4];
    int nr = 0, ns = 0, nt = 0;
    for (long d = first; d <= last && nt < 4; ++d) {
        // The time of day of Date goes with each UT day (the Moon's parallax is taken there).
        const TDateTime at = static_cast<TDateTime>(Date + (d - day));
        const TSingleStep s = SingleStep(IsSun, at, Latitude, Longitude);
        const auto own = [d](TDateTime t) { return t >= d && t < d + 1; };
        // A UT day beside the local day adds only a single step's instant that reaches into it;
        // anything refined or found anew stays within its own day.
        const bool beside = d + 1 <= start || d >= start + 1;
        const auto wanted = [&](TDateTime t) { return !beside || (s.Crosses && t >= start && t < start + 1); };
        TDayEvent rise, set;
        CheckedEvents(IsSun, s, Latitude, Longitude, wanted(s.Rise), wanted(s.Set), rise, set);
        if (rise.Found)
            rises[nr++] = {rise.At, own(rise.At)};
        if (set.Found)
            sets[ns++] = {set.At, own(set.At)};
        transits[nt++] = {s.Transit, own(s.Transit)};
    }
    TLocalDayEvents r;
    r.Rise = Pick(rises, nr, start);
    r.Set = Pick(sets, ns, start);
    r.Transit = Pick(transits, nt, start);
    // A Moon that neither rises nor sets that day has no transit to show either.
    if (!IsSun && !r.Rise.Found && !r.Set.Found)
        r.Transit = {};
    return r;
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
