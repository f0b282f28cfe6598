// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Internals shared by the engine's topic files (and its tests); not part of the public face.
#pragma once

#include "TimeFunc.h"

#include <cstdint>
#include <span>

namespace TimeFunc::Detail {

// Meeus Table 22.A (first 31 rows): multipliers of D, M, M', F, Omega; the longitude coefficients
// S0 + S1*T/10 and the obliquity coefficients C0 + C1*T/10, in units of 0.0001".
struct TNutationRow {
    std::int8_t D, M, Mp, F, Omega;
    std::int32_t S0, S1, C0, C1;
};

// Meeus Table 47.A: multipliers of D, M, M', F; Σl coefficient of sin in 1e-6 degree,
// Σr coefficient of cos in 0.001 km.
struct TLongitudeDistanceRow {
    std::int8_t D, M, Mp, F;
    std::int32_t L, R;
};

// Meeus Table 47.B: multipliers of D, M, M', F; Σb coefficient of sin in 1e-6 degree.
struct TLatitudeRow {
    std::int8_t D, M, Mp, F;
    std::int32_t B;
};

std::span<const TNutationRow> NutationTable();
std::span<const TLongitudeDistanceRow> LongitudeDistanceTable();
std::span<const TLatitudeRow> LatitudeTable();

// Julian centuries from J2000.0 of DT (through DateTimeToJulian, so 0 before 1582-10-15 counts as JD 0).
long double JulianCenturies(TDateTime DT);

// Nutation in longitude and obliquity (degrees) and the true obliquity (degrees) at T.
struct TNutation {
    long double DeltaPsi;
    long double DeltaEpsilon;
    long double TrueObliquity;
};
TNutation Nutation(long double T);

// Raw sums of the Moon's periodic terms at T: Σl and Σb in 1e-6 degree, Σr in 0.001 km,
// with the additive terms; and the mean longitude L' in degrees (not reduced).
struct TMoonSums {
    long double MeanLongitude;
    long double SumL;
    long double SumB;
    long double SumR;
};
TMoonSums MoonSums(long double T);
// MoonSums' SumR alone, bit for bit.
long double MoonSumR(long double T);

// The Sun's and Moon's ecliptic coordinates and distance before nutation is added.
void SunGeometric(TBodyPosition& Pos, long double T);
void MoonGeometric(TBodyPosition& Pos, long double T);

// A longitude with the nutation in longitude added, reduced to [0, 360).
long double ApparentLongitude(long double Longitude, const TNutation& N);

// The equatorial step of EclipticToEquatorial with the nutation already known.
void ApplyNutation(TBodyPosition& Pos, const TNutation& N);

// MakeTopocentric for a Pos whose Distance is the Moon's distance at DT (saves a second Moon series).
void MakeTopocentricAt(TBodyPosition& Pos, TDateTime DT, long double Latitude, long double Longitude,
                       long double Height, long double MoonDistanceKm);

// The phase angle from the apparent ecliptic places and distances of the Sun and the Moon.
long double PhaseAngle(const TBodyPosition& Sun, const TBodyPosition& Moon);

// The Moon's equatorial horizontal parallax (degrees) at a distance in kilometres (Meeus 40.1).
long double MoonHorizontalParallax(long double MoonDistanceKm);

// --- Rise, transit and set -------------------------------------------------------------------

// Standard altitudes (degrees) of the single step: the Sun's as written, -0.8333 (not -5/6);
// the Moon's from its horizontal parallax (Meeus 15: 0.7275 parallax - 34').
inline constexpr long double SunStandardAltitude = -0.8333L;
long double MoonStandardAltitude(long double Parallax);

// What the book's single step (RiseSetStep.cpp) works from for one UT day: the body's right
// ascensions and declinations at 0h of the day before, the day and the day after (degrees),
// the sidereal time at 0h of the day, the place (west positive), the standard altitude, and the
// days added to each estimate before interpolating (Meeus' delta T; the engine's is 0).
struct TRiseSetInput {
    long double Alpha[3];
    long double Delta[3];
    long double Theta0;
    long double Latitude;
    long double Longitude;
    long double H0;
    long double DeltaT = 0;
};

// The correction of estimate M (a fraction of the day) for the event Kind (Meeus 15, after
// 15.2); throws MyMath::EInvalidOp or TDivisionByZero where the step cannot be taken.
struct TDivisionByZero {};
long double EventCorrection(const TRiseSetInput& In, TSkyEvent Kind, long double M);

// The single step for one UT day starting at D0: the estimates m0 (transit), m1 (rise), m2 (set)
// of Meeus 15.2 reduced into [0, 1), and each corrected once. Crosses is false where the body
// does not cross h0 by cos H0, or a correction would move rise or set by more than half a day;
// where the step fails all three estimates are 0 and Failed is set.
struct TSingleStep {
    TDateTime D0;
    TDateTime Rise, Set, Transit;
    long double Estimate[3]; // reduced estimates, indexed by TSkyEvent (rise, set, transit)
    bool Crosses;
    bool Failed;
};
TSingleStep SingleStep(const TRiseSetInput& In, TDateTime D0);

// The same step from the reduced estimate of Kind moved by Days whole days: the event of that
// kind the day's positions place one day earlier or later. False where the step cannot be taken
// or (rise and set) where the day does not cross or the correction exceeds half a day.
bool ShiftedStep(const TRiseSetInput& In, const TSingleStep& S, TSkyEvent Kind, int Days, TDateTime& At);

// The body's place (the Moon's made topocentric) at 0h UT of Day, for the single step.
struct TZeroHourPlace {
    long double Alpha, Delta;
};
TZeroHourPlace ZeroHourPlace(bool IsSun, TDateTime Day, long double Latitude, long double Longitude);
// The single step's input for the UT day D0 from the places at D0 - 1, D0, D0 + 1 (Places[0..2]);
// the Moon's standard altitude follows its parallax at ParallaxAt.
TRiseSetInput StepInput(bool IsSun, TDateTime D0, const TZeroHourPlace* Places, TDateTime ParallaxAt,
                        long double Latitude, long double Longitude);

// Refinement (RiseSetRefine.cpp). Keep limits: how far the single step may lie from the crossing
// of the body's own positions and still be kept.
inline constexpr long double MoonKeepDays = 10.0L / 1440;
inline constexpr long double SunKeepDays = 1.0L / 1440;

// Whether the single step's instant At of Event stands: one further correction on the body's own
// positions at At (hour angle for the transit) stays within the keep limit.
bool StepStands(bool IsSun, TSkyEvent Event, TDateTime At, long double Latitude, long double Longitude);
// The event of kind Event next to Guess, by the correction repeated on the positions at each new
// instant; false where it does not settle within a quarter of a day on that kind.
bool ConvergeFrom(bool IsSun, TSkyEvent Event, long double Guess, long double Latitude, long double Longitude,
                  long double& At);
// The first rise and set (as wanted) in [Start, Start + 1), sought between the body's transits.
void SearchDay(bool IsSun, long double Start, long double Latitude, long double Longitude, bool WantRise,
               bool WantSet, TDayEvent& Rise, TDayEvent& Set);

} // namespace TimeFunc::Detail
