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

} // namespace TimeFunc::Detail
