// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Public face of the astronomical engine: angles in degrees, dates, the Sun, the Moon,
// rise/transit/set and the seasons, after Meeus' Astronomical Algorithms.
//
// Conventions of every routine below: angles in degrees; latitude positive north, longitude
// positive WEST of Greenwich (east negative); every instant in and out is Universal Time unless
// a routine says local time; no delta-T anywhere. Pure functions without state.
//
// Where each group lives: angles and the time base in TimeFunc.cpp (the degree sine and cosine in
// DegreeTrig.h, the radian arcsine and arctangent in MyMath.cpp), the Sun and the nutation in
// SunNutation.cpp, the Moon in Moon.cpp, rise, transit and set in RiseSetStep.cpp (the book's
// single step), RiseSetRefine.cpp (refinement and the day search) and LocalDay.cpp (the user's
// day), the seasons in Seasons.cpp; what the files share and the tests reach beyond this face is in EngineDetail.h.
//
// "Measured:" below is the accuracy the engine's tests hold each group to over its range; a change
// that leaves it is a fault, not a new tolerance.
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

// --- Angles (TimeFunc.cpp, DegreeTrig.h, MyMath.cpp) ----------------------------------------
// Measured: sine and cosine within 2e-18 of the C library on the exactly reduced angle, from 1e-3
// to 4e7 degrees; the inverses within 1e-15 degree.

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

// --- Time base (TimeFunc.cpp) --------------------------------------------------------------
// Measured: sidereal time within 5e-7 degree of Meeus 12.a and 12.b, and within 1e-5 degree of
// Meeus 12.3 at 0h plus the sidereal rate, 1600-3000.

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

// --- Sun and nutation (SunNutation.cpp) ----------------------------------------------------
// Measured: the nutation within 0.01" of Meeus 22.a and within 0.5" (longitude) and 0.15"
// (obliquity) of the four-term approximation, 1600-3000; the Sun's place within 5e-7 degree and
// 1 km of the worked instants, its distance within 5e-7 AU on 1992-10-13 and within 1e-4 AU of the
// year's nearest and farthest.

// The astronomical unit in kilometres, as the engine's distances use it.
inline constexpr long double AstronomicalUnitKm = 149597869;

// Adds the nutation in longitude to Pos.EclLongitude (Ecl* and Distance filled on entry) and sets
// RightAscension and Declination for the true obliquity at DT.
void EclipticToEquatorial(TBodyPosition& Pos, TDateTime DT);
// Apparent position of the Sun at DT (Parallax left untouched).
void SunPosition(TBodyPosition& Pos, TDateTime DT);
// Sun-Earth distance at DT in astronomical units (AstronomicalUnitKm).
long double SunDistance(TDateTime DT);

// --- Moon (Moon.cpp) -----------------------------------------------------------------------
// Measured: the apparent and topocentric places of 1992-04-12 within 5e-7 degree and 0.01 km; within
// 0.5 degree (longitude), 0.3 (latitude) and 0.006 (parallax) of the almanac's short series,
// 1600-3000; the topocentric shift never more than the parallax (ratio <= 1.0001), 1700-2900; the
// phase angle within 5e-4 degree and the fraction within 5e-6 at the worked instants, the fraction
// within 0.003 of (1 - cos elongation) / 2, 1600-3000.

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

// --- Rise, transit and set (RiseSetStep.cpp, RiseSetRefine.cpp, LocalDay.cpp) ---------------
// Measured: the worked times to the second (one of them within 0.002 s); at the reported instants
// the Sun within 0.05 degree of its standard altitude -0.8333 and its hour angle within 0.01 degree
// at transit (latitudes -60 to 65, 1700-2900); the Moon within 2.5 degrees of its standard altitude
// (latitudes up to 45), a residue of the method, which interpolates positions made topocentric at
// 0h; every event within 1.5 days of its day's 00:00 UT, 1600-2999.

// Three-point interpolation (Meeus 3.3): Y1..Y3 one day apart, N days after Y2; differences beyond
// +-100 are carried across the 360-degree seam.
long double Interpolate3(long double N, long double Y1, long double Y2, long double Y3);
// One event: whether the body has it, and its instant (Universal Time).
struct TDayEvent {
    bool Found = false;
    TDateTime At = 0;
};

// Rise, set and transit of the Sun (IsSun) or the Moon on the Universal-Time day of Date, at
// Latitude/Longitude (degrees, west positive). Each is D0 + m with D0 = 00:00 UT of that day and
// one correction step (Meeus 15), so it may fall slightly before D0 or after D0 + 1. Where a rise
// or set of that step lies more than 10 min (Moon) or 1 min (Sun) from the crossing the body's own
// geocentric positions give (its standard altitude h0 = 0.7275 parallax - 34', the Sun's -50'), as
// one further correction on the position at that instant tells, or the step finds none, the
// crossing is refined until it settles within [D0, D0 + 1), or sought there between the body's
// transits; then rise and set are not found exactly when the body does not cross h0 that day.
struct TUtDayEvents {
    TDayEvent Rise, Set, Transit; // the transit is always found
};
TUtDayEvents UtDayEvents(bool IsSun, TDateTime Date, long double Latitude, long double Longitude);

// Rise, set or transit (Event) of UtDayEvents as one instant; a rise or set the day does not
// have gives D0 (so a day without either has rise = set = D0). Other event codes give 0.
TDateTime RiseTransitSet(bool IsSun, TSkyEvent Event, TDateTime Date, long double Latitude,
                         long double Longitude);

// The events of the user's own day: the day of Date (a local date-time) from 00:00 to 24:00 at
// OffsetHours east of Universal Time, i.e. [floor(Date) - OffsetHours/24, + 1) in UT. Each is the
// first event of its kind in that span, from the single steps of the UT days it touches (each
// step's own event and the one a day before or after it), kept where it stands as UtDayEvents
// keeps it, refined where it does not, and the span searched between transits where a step
// sees no crossing or loses one; not found exactly when the body has no such event in the span.
// A Moon with neither rise nor set that day has no transit found either. Instants in Universal
// Time; with OffsetHours 0 the UT day's own events wherever they fall within it.
struct TLocalDayEvents {
    TDayEvent Rise, Set, Transit;
};
TLocalDayEvents LocalDayEvents(bool IsSun, TDateTime Date, long double OffsetHours, long double Latitude,
                               long double Longitude);
// The six wrappers: Universal Time of the event on the Universal-Time day of Date.
TDateTime SunRise(TDateTime Date, long double Latitude, long double Longitude);
TDateTime SunSet(TDateTime Date, long double Latitude, long double Longitude);
TDateTime SunTransit(TDateTime Date, long double Latitude, long double Longitude);
TDateTime MoonRise(TDateTime Date, long double Latitude, long double Longitude);
TDateTime MoonSet(TDateTime Date, long double Latitude, long double Longitude);
TDateTime MoonTransit(TDateTime Date, long double Latitude, long double Longitude);

// --- Seasons (Seasons.cpp) -----------------------------------------------------------------
// Measured: the worked instants to the second (Meeus 27.a among them); at each instant the Sun
// within 0.025 degree of the season's longitude, 1583-3000.

// Local time (bias in force now) of the equinox or solstice Kind of Year (Meeus chapter 27);
// years -1000 ... 3000, others throw E_OutOfAlgorithRange; instants before 1582-10-15 give 0 made local.
TDateTime SeasonStart(int Year, TSeasonKind Kind);

} // namespace TimeFunc
