// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The rises, sets and transits of the user's local day, chosen from the UT days it touches.
#include "TimeFunc.h"

#include "EngineDetail.h"
#include "MyMath.h"

#include <algorithm>
#include <cmath>

namespace TimeFunc {

using namespace Detail;

namespace {

// Instants of one event seen from different UT days or estimates lie minutes apart (hours where
// the single step is far off), two events of one kind most of a day: the window that counts
// instants as one event.
constexpr long double SameEvent = 0.1L;
// A candidate this far outside the local day can still be refined into it.
constexpr long double CandidateReach = 0.25L;
// A transit whose single correction stays below this (days) is within a few minutes of the sky.
constexpr long double SureTransitCorrection = 0.1L;
// The UT days a local day can touch, and the candidates of one kind they give.
constexpr int MaxDays = 2;
constexpr int MaxCandidates = 3 * MaxDays;

// One instant of an event as a single step places it: its own UT day's estimate (Shift 0) or the
// estimate moved by a whole day (an event the reduction into the day moved away).
struct TCandidate {
    TDateTime At;
    int Preference; // 0 the step's own event within its UT day, 1 the step's own elsewhere, 2 moved
    TDateTime D0;   // the step's UT day
    bool Sure;      // stands without a check
};

// The kind's candidates of every step within reach of the local day [Start, Start + 1).
int Candidates(const TRiseSetInput* Inputs, const TSingleStep* Steps, int Days, TSkyEvent Kind, long double Start,
               TCandidate* Out)
{
    int n = 0;
    for (int i = 0; i < Days; ++i) {
        const TSingleStep& s = Steps[i];
        for (const int shift : {0, -1, 1}) {
            TDateTime at = 0;
            if (shift == 0) {
                if (Kind != seTransit && (!s.Crosses || s.Failed))
                    continue;
                at = Kind == seRise ? s.Rise : Kind == seSet ? s.Set : s.Transit;
            } else if (!ShiftedStep(Inputs[i], s, Kind, shift, at)) {
                continue;
            }
            if (at < Start - CandidateReach || at >= Start + 1 + CandidateReach)
                continue;
            const bool own = at >= s.D0 && at < s.D0 + 1;
            // A transit's single correction leaves a few per cent of itself (the body's own motion
            // in right ascension it leaves out): a small one needs no check.
            const bool sure =
                Kind == seTransit && std::fabs(at - (s.D0 + s.Estimate[seTransit] + shift)) < SureTransitCorrection;
            Out[n++] = {at, shift != 0 ? 2 : own ? 0 : 1, s.D0, sure};
        }
    }
    std::sort(Out, Out + n, [](const TCandidate& a, const TCandidate& b) { return a.At < b.At; });
    return n;
}

// The earliest event of the kind in the local day among the candidates. Each group of instants
// of one event gives its most preferred instant that stands, kept as it is, or the UT day's own
// refined within that day; failing both, the first that converges, refined. Where two groups
// come out as one event, the better source counts (the UT day's own as that day alone gives it).
// Unresolved is set where a group neither stands nor converges, or a UT day's own instant
// neither stands nor refines within its day; Kept where the event shown is
// one the single step of its own UT day keeps or refines.
TDayEvent Earliest(bool IsSun, TSkyEvent Kind, TCandidate* C, int Count, long double Start, long double Latitude,
                   long double Longitude, bool& Unresolved, bool& Kept)
{
    struct TResolved {
        TDateTime At;
        int Quality; // twice the candidate's preference, plus one where refined; 6 for any other refined
    };
    TResolved resolved[MaxCandidates];
    int found = 0;
    for (int i = 0; i < Count;) {
        int j = i + 1;
        while (j < Count && C[j].At - C[i].At < SameEvent)
            ++j;
        std::stable_sort(C + i, C + j,
                         [](const TCandidate& a, const TCandidate& b) { return a.Preference < b.Preference; });
        bool done = false;
        TResolved r{};
        try {
            for (int k = i; k < j && !done; ++k) {
                long double refined = 0;
                if (C[k].Sure || StepStands(IsSun, Kind, C[k].At, Latitude, Longitude)) {
                    r = {C[k].At, 2 * C[k].Preference};
                    done = true;
                } else if (C[k].Preference < 2 && ConvergeFrom(IsSun, Kind, C[k].At, Latitude, Longitude, refined) &&
                           refined >= C[k].D0 && refined < C[k].D0 + 1) {
                    // The UT day's own event refined within that day, as that day alone gives it.
                    r = {static_cast<TDateTime>(refined), 2 * C[k].Preference + 1};
                    done = true;
                } else if (C[k].Preference < 2) {
                    // A UT day's own step that has lost its event: that day is searched, as it
                    // would be alone.
                    Unresolved = true;
                }
            }
            for (int k = i; k < j && !done; ++k) {
                long double refined = 0;
                if (ConvergeFrom(IsSun, Kind, C[k].At, Latitude, Longitude, refined)) {
                    r = {static_cast<TDateTime>(refined), 6};
                    done = true;
                }
            }
        } catch (const MyMath::EInvalidOp&) {
            // A place the positions cannot be worked out for keeps what the single step gave.
            r = {C[i].At, 2 * C[i].Preference};
            done = true;
        }
        if (done)
            resolved[found++] = r;
        else
            Unresolved = true;
        i = j;
    }
    TDayEvent best;
    int bestQuality = 0;
    for (int i = 0; i < found; ++i) {
        // The best source of this event among all groups.
        bool beaten = false;
        for (int k = 0; k < found && !beaten; ++k) {
            beaten = k != i && std::fabs(resolved[k].At - resolved[i].At) < SameEvent &&
                     (resolved[k].Quality < resolved[i].Quality ||
                      (resolved[k].Quality == resolved[i].Quality && k < i));
        }
        const TDateTime at = resolved[i].At;
        if (!beaten && at >= Start && at < Start + 1 && (!best.Found || at < best.At)) {
            best = {true, at};
            bestQuality = resolved[i].Quality;
        }
    }
    Kept = best.Found && bestQuality < 4;
    return best;
}

// Of the candidates' event and the search's, the earlier; where both are one event, the single
// step's where it stands or is its UT day's own refined (Kept), otherwise the search's.
TDayEvent Merge(const TDayEvent& FromSteps, bool Kept, const TDayEvent& Searched)
{
    if (!Searched.Found)
        return FromSteps;
    if (!FromSteps.Found || FromSteps.At - Searched.At >= SameEvent)
        return Searched;
    if (std::fabs(FromSteps.At - Searched.At) < SameEvent && !Kept)
        return Searched;
    return FromSteps;
}

} // namespace

TLocalDayEvents LocalDayEvents(bool IsSun, TDateTime Date, long double OffsetHours, long double Latitude,
                               long double Longitude)
{
    const long double day = std::floor(Date);
    const long double start = day - OffsetHours / 24;
    // Every event of the local day lies in one of the UT days it touches, and each of those days'
    // single steps places it, as its own event or moved by a day.
    const long first = static_cast<long>(std::floor(start));
    const int days = std::floor(start) == start ? 1 : MaxDays;

    // The body's places at 0h of the days around, each worked out once for the neighbouring steps.
    TZeroHourPlace places[MaxDays + 2];
    for (int k = 0; k < days + 2; ++k)
        places[k] = ZeroHourPlace(IsSun, static_cast<TDateTime>(first - 1 + k), Latitude, Longitude);
    TRiseSetInput inputs[MaxDays];
    TSingleStep steps[MaxDays];
    bool allCross = true;
    for (int i = 0; i < days; ++i) {
        const TDateTime D0 = static_cast<TDateTime>(first + i);
        // The time of day of Date goes with each UT day (the Moon's parallax is taken there).
        const TDateTime at = static_cast<TDateTime>(Date + ((first + i) - day));
        inputs[i] = StepInput(IsSun, D0, places + i, at, Latitude, Longitude);
        steps[i] = SingleStep(inputs[i], D0);
        allCross = allCross && steps[i].Crosses && !steps[i].Failed;
    }

    TLocalDayEvents r;
    TCandidate c[MaxCandidates];
    bool unresolved = false, riseKept = false, setKept = false;
    int n = Candidates(inputs, steps, days, seRise, start, c);
    r.Rise = Earliest(IsSun, seRise, c, n, start, Latitude, Longitude, unresolved, riseKept);
    n = Candidates(inputs, steps, days, seSet, start, c);
    r.Set = Earliest(IsSun, seSet, c, n, start, Latitude, Longitude, unresolved, setKept);
    // Where a step sees no crossing, or cannot place one, the day is searched between transits.
    if (unresolved || !allCross) {
        TDayEvent rise, set;
        try {
            SearchDay(IsSun, start, Latitude, Longitude, true, true, rise, set);
        } catch (const MyMath::EInvalidOp&) {
        }
        r.Rise = Merge(r.Rise, riseKept, rise);
        r.Set = Merge(r.Set, setKept, set);
    }
    // A Moon that neither rises nor sets that day has no transit to show either.
    if (IsSun || r.Rise.Found || r.Set.Found) {
        bool ignored = false, kept = false;
        n = Candidates(inputs, steps, days, seTransit, start, c);
        r.Transit = Earliest(IsSun, seTransit, c, n, start, Latitude, Longitude, ignored, kept);
    }
    return r;
}

} // namespace TimeFunc
