// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Public face of the astronomical engine: angles in degrees, dates, the Sun, the Moon,
// rise/transit/set and the seasons, after Meeus' Astronomical Algorithms.
//
// Conventions of every routine below: angles in degrees; latitude positive north, longitude
// positive WEST of Greenwich (east negative); every instant in and out is Universal Time unless
// a routine says local time; no delta-T anywhere. Pure functions without state.
#pragma once

#include "TDateTime.h"

#include <cstdint>
#include <exception>

namespace TimeFunc {

// Position record of the Sun or the Moon, filled by SunPosition or MoonPosition.
struct TBodyPosition {
    long double EclLongitude = 0;   // degrees; apparent (true equinox) in [0, 360) after EclipticToEquatorial
    long double EclLatitude = 0;    // degrees; 0 for the Sun
    long double Distance = 0;       // kilometres from the centre of the Earth
    long double RightAscension = 0; // degrees in (-90, 270), not reduced to [0, 360)
    long double Declination = 0;    // degrees
    long double Parallax = 0;       // degrees, equatorial horizontal parallax; set by MakeTopocentric only
};

// Event code of RiseTransitSet; any other value gives the result 0.
using TSkyEvent = std::uint8_t;
inline constexpr TSkyEvent seRise = 0;
inline constexpr TSkyEvent seSet = 1;
inline constexpr TSkyEvent seTransit = 2;

// Kind of SeasonStart; any other value gives the mean instant 0 (the date value 0, made local).
using TSeasonKind = std::uint8_t;
inline constexpr TSeasonKind skDecemberSolstice = 0;
inline constexpr TSeasonKind skMarchEquinox = 1;
inline constexpr TSeasonKind skJuneSolstice = 2;
inline constexpr TSeasonKind skSeptemberEquinox = 3;

// Raised by SeasonStart for a year outside -1000 ... 3000; what() is "Out of range of the algorithm".
class E_OutOfAlgorithRange : public std::exception {
public:
    const char* what() const noexcept override;
};

// --- Angles -------------------------------------------------------------------------------

// X reduced to [0, 360).
long double NormalizeDegrees(long double X);
// Sine, cosine, tangent of an angle in degrees (reduced first).
long double SinDeg(long double X);
long double CosDeg(long double X);
long double TanDeg(long double X);
// ArcTan2 in degrees, range (-90, 270), not reduced.
long double ArcTan2Deg(long double Y, long double X);
// Arcsine in degrees [-90, 90]; |X| > 1 throws MyMath::EInvalidOp.
long double ArcSinDeg(long double X);
// Arccosine in degrees [0, 180]; |X| > 1 throws MyMath::EInvalidOp.
long double ArcCosDeg(long double X);
// Arctangent in degrees, (-90, 90).
long double ArcTanDeg(long double X);

// --- Time base ----------------------------------------------------------------------------

// Julian date of DT (DT + 2415018.5); 0 for DT before 1582-10-15 00:00.
long double DateTimeToJulian(TDateTime DT);
// TDateTime of a Julian date; 0 for JD below 2299160.5 (1582-10-15 00:00).
TDateTime JulianToDateTime(long double JD);
// Greenwich mean sidereal time (Meeus 12.4) of DT in Universal Time, degrees in [0, 360).
long double SiderealTime(TDateTime DT);
// Minutes with UTC = local + bias, as in force at the moment of the call (one hour east in winter: -60).
int TimeZoneBias();
// DT (Universal Time) shifted to local time by the bias in force now, not the one in force at DT.
TDateTime UniversalToLocal(TDateTime DT);

// --- Sun and nutation ---------------------------------------------------------------------

// The astronomical unit in kilometres, as the engine's distances use it.
inline constexpr long double AstronomicalUnitKm = 149597869;

// Adds the nutation in longitude to Pos.EclLongitude (Ecl* and Distance filled on entry) and sets
// RightAscension and Declination for the true obliquity at DT.
void EclipticToEquatorial(TBodyPosition& Pos, TDateTime DT);
// Apparent position of the Sun at DT (Parallax left untouched).
void SunPosition(TBodyPosition& Pos, TDateTime DT);
// Sun-Earth distance at DT in astronomical units (AstronomicalUnitKm).
long double SunDistance(TDateTime DT);

// --- Moon ---------------------------------------------------------------------------------

// Apparent geocentric position of the Moon at DT (Parallax left untouched).
void MoonPosition(TBodyPosition& Pos, TDateTime DT);
// Earth-Moon distance at DT in kilometres (centre to centre).
long double MoonDistance(TDateTime DT);
// Turns the Moon's geocentric RightAscension/Declination in Pos (at DT) into topocentric ones for an
// observer at Latitude, Longitude (degrees, west positive) and Height (metres); sets Parallax.
void MakeTopocentric(TBodyPosition& Pos, TDateTime DT, long double Latitude, long double Longitude,
                     long double Height);
// Signed phase angle of the Moon at DT in degrees, (-180, 180): positive waxing, negative waning.
long double LunarPhaseAngle(TDateTime DT);
// Illuminated fraction of the Moon's disk at DT, in [0, 1] (Meeus 48.1).
long double MoonIlluminatedFraction(TDateTime DT);

// --- Rise, transit and set ----------------------------------------------------------------

// Three-point interpolation (Meeus 3.3): Y1..Y3 one day apart, N days after Y2; differences beyond
// +-100 are carried across the 360-degree seam.
long double Interpolate3(long double N, long double Y1, long double Y2, long double Y3);
// Rise, set or transit (Event) of the Sun (IsSun) or the Moon on the Universal-Time day of Date,
// at Latitude/Longitude (degrees, west positive): D0 + m with D0 = 00:00 UT of that day; one
// correction step, so the result may fall slightly before D0 or after D0 + 1. A body that does
// not cross its standard altitude that day (or only grazes it, so that the correction of rise or
// set would exceed half a day) gives rise = set = D0. Other event codes give 0.
TDateTime RiseTransitSet(bool IsSun, TSkyEvent Event, TDateTime Date, long double Latitude,
                         long double Longitude);
// The six wrappers: Universal Time of the event on the Universal-Time day of Date.
TDateTime SunRise(TDateTime Date, long double Latitude, long double Longitude);
TDateTime SunSet(TDateTime Date, long double Latitude, long double Longitude);
TDateTime SunTransit(TDateTime Date, long double Latitude, long double Longitude);
TDateTime MoonRise(TDateTime Date, long double Latitude, long double Longitude);
TDateTime MoonSet(TDateTime Date, long double Latitude, long double Longitude);
TDateTime MoonTransit(TDateTime Date, long double Latitude, long double Longitude);

// --- Seasons ------------------------------------------------------------------------------

// Local time (bias in force now) of the equinox or solstice Kind of Year (Meeus chapter 27);
// years -1000 ... 3000, others throw E_OutOfAlgorithRange; instants before 1582-10-15 give 0 made local.
TDateTime SeasonStart(int Year, TSeasonKind Kind);

} // namespace TimeFunc
