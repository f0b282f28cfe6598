// Internals shared by the engine's topic files (and its tests); not part of the public face.
#pragma once

#include "TimeFunc.h"

namespace TimeFunc::Detail {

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

// The equatorial step of EclipticToEquatorial with the nutation already known.
void ApplyNutation(TBodyPosition& Pos, const TNutation& N);

// MakeTopocentric for a Pos whose Distance is the Moon's distance at DT (saves a second Moon series).
void MakeTopocentricAt(TBodyPosition& Pos, TDateTime DT, long double Latitude, long double Longitude,
                       long double Height, long double MoonDistanceKm);

// The phase angle from the apparent ecliptic places and distances of the Sun and the Moon.
long double PhaseAngle(const TBodyPosition& Sun, const TBodyPosition& Moon);

} // namespace TimeFunc::Detail
