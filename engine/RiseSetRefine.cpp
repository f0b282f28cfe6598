// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Rise, transit and set refined where the single step is far off: convergence on the body's own
// positions, and the search of a day between the body's transits.
#include "TimeFunc.h"

#include "EngineDetail.h"
#include "MyMath.h"

#include <cmath>

namespace TimeFunc {

using namespace Detail;

namespace {

// Geocentric standard altitude of the Sun (Meeus 15: -50', refraction and semidiameter).
constexpr long double SunGeocentricAltitude = -50.0L / 60;
// Convergence of the refined instants, in days (about 0.01 s).
constexpr long double RefineTolerance = 1e-7L;
// Share of the keep limit below which a step stands without looking one step further.
constexpr long double SureShare = 0.5L;
// How far a refined instant may move from where it started, in days.
constexpr long double RefineReach = 0.25L;
// Corrections tried before a refinement gives up.
constexpr int RefineSteps = 12;
// The day search's pieces: the transits, and beyond PolarCutLatitude every 1/PolarCuts day too.
constexpr int PolarCuts = 12;
constexpr int MaxCuts = 8 + PolarCuts;
constexpr long double PolarCutLatitude = 66;
// The search of the highest or lowest altitude near a transit: its first half-width in days and
// its steps, each halving it.
constexpr long double ExtremumWidth = 0.08L;
constexpr int ExtremumSteps = 4;
// Hour angle gained per day: the Earth's turn less the body's own motion in right ascension.
constexpr long double SunHourRate = 360.0L;
constexpr long double MoonHourRate = 347.8L;

// The body as seen at one instant, with geocentric positions: how far above its standard altitude
// (the Moon's from its parallax, the Sun's -50'), its hour angle in (-180, 180] and the divisor
// of Meeus' rise/set correction.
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
        MoonPosition(pos, at); // the place stays geocentric
        h0 = MoonStandardAltitude(MoonHorizontalParallax(pos.Distance));
    }
    long double H = NormalizeDegrees(SiderealTime(at) - Longitude - pos.RightAscension);
    if (H > 180)
        H -= 360;
    // Meeus 13.6
    const long double h = ArcSinDeg(SinDeg(Latitude) * SinDeg(pos.Declination) +
                                    CosDeg(Latitude) * CosDeg(pos.Declination) * CosDeg(H));
    return {h - h0, H, 360 * CosDeg(pos.Declination) * CosDeg(Latitude) * SinDeg(H)};
}

// The next correction of an instant of Event from the sky there; false where the sky there does
// not belong to that kind (a rise needs the body east of the meridian, a set west).
bool NextStep(bool IsSun, TSkyEvent Event, const TSky& S, long double& Step)
{
    if (Event == seTransit) {
        Step = -S.HourAngle / (IsSun ? SunHourRate : MoonHourRate);
        return true;
    }
    if (S.Divisor == 0 || (Event == seRise) != (S.HourAngle < 0))
        return false;
    Step = S.Above / S.Divisor;
    return true;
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

// The highest (Highest) or lowest altitude near a transit cut: where the body's own motion in
// declination is fast against the turn of the sky (near the poles) the altitude peaks minutes to
// hours off the meridian, and a grazing crossing pair lies around the peak, not the transit.
TCut ExtremumNear(bool IsSun, const TCut& Cut, bool Highest, long double Latitude, long double Longitude)
{
    const long double sense = Highest ? 1 : -1;
    TCut best = Cut;
    long double width = ExtremumWidth;
    for (int i = 0; i < ExtremumSteps; ++i, width /= 2) {
        const long double before = sense * SkyAt(IsSun, best.At - width, Latitude, Longitude).Above;
        const long double after = sense * SkyAt(IsSun, best.At + width, Latitude, Longitude).Above;
        const long double here = sense * best.Above;
        // The vertex of the parabola through the three, kept within the two outer ones.
        const long double curvature = before - 2 * here + after;
        long double shift =
            curvature < 0 ? width * (before - after) / (2 * curvature) : (after > before ? width : -width);
        shift = std::fmax(-width, std::fmin(width, shift));
        if (shift == 0)
            continue;
        const TCut moved{best.At + shift, SkyAt(IsSun, best.At + shift, Latitude, Longitude).Above};
        if (sense * moved.Above > here)
            best = moved;
    }
    return best;
}

} // namespace

namespace Detail {

bool StepStands(bool IsSun, TSkyEvent Event, TDateTime At, long double Latitude, long double Longitude)
{
    long double step = 0;
    if (!NextStep(IsSun, Event, SkyAt(IsSun, At, Latitude, Longitude), step))
        return false;
    const long double keep = IsSun ? SunKeepDays : MoonKeepDays;
    if (std::fabs(step) > keep)
        return false;
    if (std::fabs(step) <= keep * SureShare)
        return true;
    // Near the limit a body that only grazes its altitude without crossing it also gives a small
    // step: the crossing stands only where the step after it is smaller still.
    long double next = 0;
    return NextStep(IsSun, Event, SkyAt(IsSun, At + step, Latitude, Longitude), next) &&
           std::fabs(next) < std::fabs(step) / 2;
}

bool ConvergeFrom(bool IsSun, TSkyEvent Event, long double Guess, long double Latitude, long double Longitude,
                  long double& At)
{
    long double t = Guess;
    for (int i = 0; i < RefineSteps; ++i) {
        long double step = 0;
        if (!NextStep(IsSun, Event, SkyAt(IsSun, t, Latitude, Longitude), step))
            return false;
        t += step;
        if (!std::isfinite(t) || std::fabs(t - Guess) > RefineReach)
            return false;
        if (std::fabs(step) < RefineTolerance) {
            At = t;
            return true;
        }
    }
    return false;
}

// The day is cut at the body's upper and lower transits, between which the altitude only climbs
// or only falls, and each piece that brackets a crossing is closed in on (false position,
// Illinois variant). The first of each kind.
void SearchDay(bool IsSun, long double Start, long double Latitude, long double Longitude, bool WantRise,
               bool WantSet, TDayEvent& Rise, TDayEvent& Set)
{
    TCut cuts[MaxCuts];
    int n = 0;
    const TSky first = SkyAt(IsSun, Start, Latitude, Longitude);
    cuts[n++] = {Start, first.Above};
    const long double rate = IsSun ? SunHourRate : MoonHourRate;
    for (const long double target : {0.0L, 180.0L}) {
        TCut c = HourAngleCut(IsSun, target, Start + NormalizeDegrees(target - first.HourAngle) / rate, Latitude,
                              Longitude);
        // At most two of each in a day; positions that do not move (dates the time base cannot
        // place) must not hold the search.
        for (int k = 0; k < 3 && c.At < Start + 1 && n < 7; ++k) {
            const long double previous = c.At;
            if (c.At > Start) {
                TCut cut = c;
                if (std::fabs(Latitude) > PolarCutLatitude) {
                    cut = ExtremumNear(IsSun, c, target == 0, Latitude, Longitude);
                    if (!(cut.At > Start && cut.At < Start + 1))
                        cut = c;
                }
                // Kept in time order.
                int slot = n++;
                for (; slot > 0 && cuts[slot - 1].At > cut.At; --slot)
                    cuts[slot] = cuts[slot - 1];
                cuts[slot] = cut;
            }
            c = HourAngleCut(IsSun, target, c.At + 360 / rate, Latitude, Longitude);
            if (!(c.At > previous))
                break;
        }
    }
    // Near the poles the body's own motion in declination can outweigh the turn of the sky, so
    // that its altitude peaks away from the meridian: the day is cut every two hours as well.
    if (std::fabs(Latitude) > PolarCutLatitude) {
        for (int k = 1; k < PolarCuts && n < MaxCuts - 1; ++k) {
            const long double at = Start + static_cast<long double>(k) / PolarCuts;
            int slot = n++;
            for (; slot > 0 && cuts[slot - 1].At > at; --slot)
                cuts[slot] = cuts[slot - 1];
            cuts[slot] = {at, SkyAt(IsSun, at, Latitude, Longitude).Above};
        }
    }
    cuts[n++] = {Start + 1, SkyAt(IsSun, Start + 1, Latitude, Longitude).Above};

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
        if (at >= Start && at < Start + 1)
            event = {true, static_cast<TDateTime>(at)};
    }
}

} // namespace Detail

namespace {

// The single step of the UT day of Date, from the body's places at 0h of the days around it.
TSingleStep DayStep(bool IsSun, TDateTime Date, long double Latitude, long double Longitude)
{
    const TDateTime D0 = std::floor(Date);
    TZeroHourPlace places[3];
    for (int k = 0; k < 3; ++k)
        places[k] = ZeroHourPlace(IsSun, D0 + (k - 1), Latitude, Longitude);
    return SingleStep(StepInput(IsSun, D0, places, Date, Latitude, Longitude), D0);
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
            if (StepStands(IsSun, kind, single, Latitude, Longitude)) {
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
    const TSingleStep s = DayStep(IsSun, Date, Latitude, Longitude);
    TUtDayEvents r;
    r.Transit = {true, s.Transit};
    CheckedEvents(IsSun, s, Latitude, Longitude, true, true, r.Rise, r.Set);
    return r;
}

TDateTime RiseTransitSet(bool IsSun, TSkyEvent Event, TDateTime Date, long double Latitude, long double Longitude)
{
    if (Event != seRise && Event != seSet && Event != seTransit)
        return 0;
    const TSingleStep s = DayStep(IsSun, Date, Latitude, Longitude);
    if (Event == seTransit)
        return s.Transit;
    TDayEvent rise, set;
    CheckedEvents(IsSun, s, Latitude, Longitude, Event == seRise, Event == seSet, rise, set);
    const TDayEvent& e = Event == seRise ? rise : set;
    return e.Found ? e.At : s.D0;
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
