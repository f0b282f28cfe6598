// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Moon: position and distance (Meeus chapter 47), topocentric place (chapters 11 and 40),
// phase angle and illuminated fraction (chapter 48).
#include "TimeFunc.h"

#include "DegreeTrig.h"
#include "EngineDetail.h"
#include "MyMath.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace TimeFunc {

namespace {

constexpr long double SolarParallaxArcsec = 8.794L;
constexpr long double EarthAxisRatio = 0.99664719L;
constexpr long double EarthAxisRatioSquared = 0.9933056213348961L; // EarthAxisRatio squared, exactly
constexpr long double EarthEquatorialRadiusM = 6378140;

using Detail::TLatitudeRow;
using Detail::TLongitudeDistanceRow;

// Meeus Table 47.A (columns as in TLongitudeDistanceRow; Σl in 1e-6 degree, Σr in 0.001 km).
constexpr TLongitudeDistanceRow LongitudeDistanceRows[] = {
    { 0,  0,  1,  0,  6288774, -20905355},
    { 2,  0, -1,  0,  1274027,  -3699111},
    { 2,  0,  0,  0,   658314,  -2955968},
    { 0,  0,  2,  0,   213618,   -569925},
    { 0,  1,  0,  0,  -185116,     48888},
    { 0,  0,  0,  2,  -114332,     -3149},
    { 2,  0, -2,  0,    58793,    246158},
    { 2, -1, -1,  0,    57066,   -152138},
    { 2,  0,  1,  0,    53322,   -170733},
    { 2, -1,  0,  0,    45758,   -204586},
    { 0,  1, -1,  0,   -40923,   -129620},
    { 1,  0,  0,  0,   -34720,    108743},
    { 0,  1,  1,  0,   -30383,    104755},
    { 2,  0,  0, -2,    15327,     10321},
    { 0,  0,  1,  2,   -12528,         0},
    { 0,  0,  1, -2,    10980,     79661},
    { 4,  0, -1,  0,    10675,    -34782},
    { 0,  0,  3,  0,    10034,    -23210},
    { 4,  0, -2,  0,     8548,    -21636},
    { 2,  1, -1,  0,    -7888,     24208},
    { 2,  1,  0,  0,    -6766,     30824},
    { 1,  0, -1,  0,    -5163,     -8379},
    { 1,  1,  0,  0,     4987,    -16675},
    { 2, -1,  1,  0,     4036,    -12831},
    { 2,  0,  2,  0,     3994,    -10445},
    { 4,  0,  0,  0,     3861,    -11650},
    { 2,  0, -3,  0,     3665,     14403},
    { 0,  1, -2,  0,    -2689,     -7003},
    { 2,  0, -1,  2,    -2602,         0},
    { 2, -1, -2,  0,     2390,     10056},
    { 1,  0,  1,  0,    -2348,      6322},
    { 2, -2,  0,  0,     2236,     -9884},
    { 0,  1,  2,  0,    -2120,      5751},
    { 0,  2,  0,  0,    -2069,         0},
    { 2, -2, -1,  0,     2048,     -4950},
    { 2,  0,  1, -2,    -1773,      4130},
    { 2,  0,  0,  2,    -1595,         0},
    { 4, -1, -1,  0,     1215,     -3958},
    { 0,  0,  2,  2,    -1110,         0},
    { 3,  0, -1,  0,     -892,      3258},
    { 2,  1,  1,  0,     -810,      2616},
    { 4, -1, -2,  0,      759,     -1897},
    { 0,  2, -1,  0,     -713,     -2117},
    { 2,  2, -1,  0,     -700,      2354},
    { 2,  1, -2,  0,      691,         0},
    { 2, -1,  0, -2,      596,         0},
    { 4,  0,  1,  0,      549,     -1423},
    { 0,  0,  4,  0,      537,     -1117},
    { 4, -1,  0,  0,      520,     -1571},
    { 1,  0, -2,  0,     -487,     -1739},
    { 2,  1,  0, -2,     -399,         0},
    { 0,  0,  2, -2,     -381,     -4421},
    { 1,  1,  1,  0,      351,         0},
    { 3,  0, -2,  0,     -340,         0},
    { 4,  0, -3,  0,      330,         0},
    { 2, -1,  2,  0,      327,         0},
    { 0,  2,  1,  0,     -323,      1165},
    { 1,  1, -1,  0,      299,         0},
    { 2,  0,  3,  0,      294,         0},
    { 2,  0, -1, -2,        0,      8752},};
static_assert(std::size(LongitudeDistanceRows) == 60);

// Meeus Table 47.B (columns as in TLatitudeRow; Σb in 1e-6 degree).
constexpr TLatitudeRow LatitudeRows[] = {
    { 0,  0,  0,  1,  5128122},
    { 0,  0,  1,  1,   280602},
    { 0,  0,  1, -1,   277693},
    { 2,  0,  0, -1,   173237},
    { 2,  0, -1,  1,    55413},
    { 2,  0, -1, -1,    46271},
    { 2,  0,  0,  1,    32573},
    { 0,  0,  2,  1,    17198},
    { 2,  0,  1, -1,     9266},
    { 0,  0,  2, -1,     8822},
    { 2, -1,  0, -1,     8216},
    { 2,  0, -2, -1,     4324},
    { 2,  0,  1,  1,     4200},
    { 2,  1,  0, -1,    -3359},
    { 2, -1, -1,  1,     2463},
    { 2, -1,  0,  1,     2211},
    { 2, -1, -1, -1,     2065},
    { 0,  1, -1, -1,    -1870},
    { 4,  0, -1, -1,     1828},
    { 0,  1,  0,  1,    -1794},
    { 0,  0,  0,  3,    -1749},
    { 0,  1, -1,  1,    -1565},
    { 1,  0,  0,  1,    -1491},
    { 0,  1,  1,  1,    -1475},
    { 0,  1,  1, -1,    -1410},
    { 0,  1,  0, -1,    -1344},
    { 1,  0,  0, -1,    -1335},
    { 0,  0,  3,  1,     1107},
    { 4,  0,  0, -1,     1021},
    { 4,  0, -1,  1,      833},
    { 0,  0,  1, -3,      777},
    { 4,  0, -2,  1,      671},
    { 2,  0,  0, -3,      607},
    { 2,  0,  2, -1,      596},
    { 2, -1,  1, -1,      491},
    { 2,  0, -2,  1,     -451},
    { 0,  0,  3, -1,      439},
    { 2,  0,  2,  1,      422},
    { 2,  0, -3, -1,      421},
    { 2,  1, -1,  1,     -366},
    { 2,  1,  0,  1,     -351},
    { 4,  0,  0,  1,      331},
    { 2, -1,  1,  1,      315},
    { 2, -2,  0, -1,      302},
    { 0,  0,  1,  3,     -283},
    { 2,  1,  1, -1,     -229},
    { 1,  1,  0, -1,      223},
    { 1,  1,  0,  1,      223},
    { 0,  1, -2, -1,     -220},
    { 2,  1, -1, -1,     -220},
    { 1,  0,  1,  1,     -185},
    { 2, -1, -2, -1,      181},
    { 0,  1,  2,  1,     -177},
    { 4,  0, -2, -1,      176},
    { 4, -1, -1, -1,      166},
    { 1,  0,  1, -1,     -164},
    { 4,  0,  1, -1,      132},
    { 1,  0, -1, -1,     -119},
    { 4, -1,  0, -1,      115},
    { 2, -2,  0,  1,      107},};
static_assert(std::size(LatitudeRows) == 60);

// Terms with the Sun's mean anomaly shrink with the eccentricity of the Earth's orbit (Meeus 47.6).
long double EccentricityFactor(int m, long double E)
{
    switch (std::abs(m)) {
    case 1:
        return E;
    case 2:
        return E * E;
    default:
        return 1;
    }
}

// Meeus 40.1: sine of the horizontal parallax at a distance in kilometres.
long double SinParallax(long double MoonDistanceKm)
{
    return SinDeg(SolarParallaxArcsec / 3600) / (MoonDistanceKm / AstronomicalUnitKm);
}

} // namespace

namespace Detail {

std::span<const TLongitudeDistanceRow> LongitudeDistanceTable()
{
    return LongitudeDistanceRows;
}

std::span<const TLatitudeRow> LatitudeTable()
{
    return LatitudeRows;
}

// Σr of MoonSums alone, term by term as MoonSums forms it (the same bits), for the distance.
long double MoonSumR(long double T)
{
    const long double T2 = T * T;
    const long double T3 = T2 * T;
    const long double T4 = T3 * T;
    const long double D = 297.8502042L + 445267.1115168L * T - 0.00163L * T2 + T3 / 545868 - T4 / 113065000;
    const long double M = 357.5291092L + 35999.0502909L * T - 0.0001536L * T2 + T3 / 24490000;
    const long double Mp = 134.9634114L + 477198.8676313L * T + 0.008997L * T2 + T3 / 69699 - T4 / 14712000;
    const long double F = 93.2720993L + 483202.0175273L * T - 0.0034029L * T2 - T3 / 3526000 + T4 / 863310000;
    const long double E = 1 - 0.002516L * T - 0.0000074L * T2;
    const TMultiples mD(D, 4), mM(M, 2), mMp(Mp, 4), mF(F, 3);
    long double sumR = 0;
    for (const TLongitudeDistanceRow& row : LongitudeDistanceRows) {
        const TUnit a = Combine(mD, row.D, mM, row.M, mMp, row.Mp, mF, row.F);
        sumR += a.Cos * row.R * EccentricityFactor(row.M, E);
    }
    return sumR;
}

TMoonSums MoonSums(long double T)
{
    const long double T2 = T * T;
    const long double T3 = T2 * T;
    const long double T4 = T3 * T;
    // Mean elements (Meeus 47.1 to 47.5), not reduced: the degree sines reduce their arguments.
    const long double Lp = 218.3164591L + 481267.88134236L * T - 0.0013268L * T2 + T3 / 538841 - T4 / 65194000;
    const long double D = 297.8502042L + 445267.1115168L * T - 0.00163L * T2 + T3 / 545868 - T4 / 113065000;
    const long double M = 357.5291092L + 35999.0502909L * T - 0.0001536L * T2 + T3 / 24490000;
    const long double Mp = 134.9634114L + 477198.8676313L * T + 0.008997L * T2 + T3 / 69699 - T4 / 14712000;
    const long double F = 93.2720993L + 483202.0175273L * T - 0.0034029L * T2 - T3 / 3526000 + T4 / 863310000;
    const long double A1 = 119.75L + 131.849L * T;
    const long double A2 = 53.09L + 479264.29L * T;
    const long double A3 = 313.45L + 481266.484L * T;
    const long double E = 1 - 0.002516L * T - 0.0000074L * T2;

    // Sine and cosine of each row's argument by the addition theorems, from those of the multiples
    // of the four elements: exact to a few units of the last place, where forming the argument
    // itself (up to millions of degrees) would lose several digits.
    const TMultiples mD(D, 4), mM(M, 2), mMp(Mp, 4), mF(F, 3);

    TMoonSums s{Lp, 0, 0, 0};
    for (const TLongitudeDistanceRow& row : LongitudeDistanceRows) {
        const TUnit a = Combine(mD, row.D, mM, row.M, mMp, row.Mp, mF, row.F);
        const long double e = EccentricityFactor(row.M, E);
        s.SumL += a.Sin * row.L * e;
        s.SumR += a.Cos * row.R * e;
    }
    // Additive terms: Venus, Jupiter and the flattening of the Earth.
    s.SumL += 3958 * SinDeg(A1) + 1962 * SinDeg(Lp - F) + 318 * SinDeg(A2);

    for (const TLatitudeRow& row : LatitudeRows) {
        const TUnit a = Combine(mD, row.D, mM, row.M, mMp, row.Mp, mF, row.F);
        s.SumB += a.Sin * row.B * EccentricityFactor(row.M, E);
    }
    s.SumB += -2235 * SinDeg(Lp) + 382 * SinDeg(A3) + 175 * SinDeg(A1 - F) + 175 * SinDeg(A1 + F) +
              127 * SinDeg(Lp - Mp) - 115 * SinDeg(Lp + Mp);
    return s;
}

void MoonGeometric(TBodyPosition& Pos, long double T)
{
    const TMoonSums s = MoonSums(T);
    Pos.EclLongitude = s.MeanLongitude + s.SumL / 1000000;
    Pos.EclLatitude = s.SumB / 1000000;
    Pos.Distance = 385000.56L + s.SumR / 1000;
}

long double MoonHorizontalParallax(long double MoonDistanceKm)
{
    return ArcSinDeg(SinParallax(MoonDistanceKm));
}

void MakeTopocentricAt(TBodyPosition& Pos, TDateTime DT, long double Latitude, long double Longitude,
                       long double Height, long double MoonDistanceKm)
{
    const long double alpha = Pos.RightAscension;
    const long double delta = Pos.Declination;
    // Meeus 11: the observer's place relative to the Earth's centre.
    const long double u = ArcTanDeg(EarthAxisRatioSquared * TanDeg(Latitude));
    const long double rhoSinPhi = EarthAxisRatio * SinDeg(u) + (Height / EarthEquatorialRadiusM) * SinDeg(Latitude);
    const long double rhoCosPhi = CosDeg(u) + (Height / EarthEquatorialRadiusM) * CosDeg(Latitude);
    const long double sinP = SinParallax(MoonDistanceKm);
    Pos.Parallax = ArcSinDeg(sinP);
    const long double H = SiderealTime(DT) - Longitude - alpha;
    // Meeus 40.2 and 40.3
    const long double divisor = CosDeg(delta) - rhoCosPhi * sinP * CosDeg(H);
    const long double deltaAlpha = ArcTanDeg(-rhoCosPhi * sinP * SinDeg(H) / divisor);
    Pos.RightAscension = alpha + deltaAlpha;
    Pos.Declination = ArcTanDeg((SinDeg(delta) - rhoSinPhi * sinP) * CosDeg(deltaAlpha) / divisor);
}

long double PhaseAngle(const TBodyPosition& Sun, const TBodyPosition& Moon)
{
    // Meeus 48.2 and 48.3, the elongation psi and phase angle x in radians.
    const long double cosPsi = CosDeg(Moon.EclLatitude) * CosDeg(Moon.EclLongitude - Sun.EclLongitude);
    const long double psi = MyMath::ArcCos(cosPsi);
    const long double R = Sun.Distance;
    const long double Delta = Moon.Distance;
    long double i;
    if (cosPsi >= 1) {
        // Exact conjunction: the Moon stands between the Sun and the Earth, all dark. The quotient
        // below is -0 there and would read as full.
        i = 180;
    } else if (cosPsi <= -1) {
        // Exact opposition: all lit; sin(pi) rounds to a tiny negative and would read as new.
        i = 0;
    } else {
        const long double x = std::atan(R * std::sin(psi) / (Delta - R * std::cos(psi)));
        i = x >= 0 ? x * 180 / MyMath::Pi : x * 180 / MyMath::Pi + 180;
    }
    if (NormalizeDegrees(Moon.EclLongitude - Sun.EclLongitude) > 180)
        i = -i;
    return i;
}

} // namespace Detail

void MoonPosition(TBodyPosition& Pos, TDateTime DT)
{
    Detail::MoonGeometric(Pos, Detail::JulianCenturies(DT));
    EclipticToEquatorial(Pos, DT);
}

long double MoonDistance(TDateTime DT)
{
    // The distance of MoonPosition without the longitude, latitude and nutation it does not need.
    return 385000.56L + Detail::MoonSumR(Detail::JulianCenturies(DT)) / 1000;
}

void MakeTopocentric(TBodyPosition& Pos, TDateTime DT, long double Latitude, long double Longitude,
                     long double Height)
{
    Detail::MakeTopocentricAt(Pos, DT, Latitude, Longitude, Height, MoonDistance(DT));
}

long double LunarPhaseAngle(TDateTime DT)
{
    // The apparent ecliptic places of SunPosition and MoonPosition, sharing their one nutation and
    // leaving out the equatorial coordinates the phase does not need: the same numbers, bit for bit.
    const long double T = Detail::JulianCenturies(DT);
    const Detail::TNutation nutation = Detail::Nutation(T);
    TBodyPosition sun;
    TBodyPosition moon;
    Detail::SunGeometric(sun, T);
    Detail::MoonGeometric(moon, T);
    sun.EclLongitude = Detail::ApparentLongitude(sun.EclLongitude, nutation);
    moon.EclLongitude = Detail::ApparentLongitude(moon.EclLongitude, nutation);
    return Detail::PhaseAngle(sun, moon);
}

long double MoonIlluminatedFraction(TDateTime DT)
{
    // Meeus 48.1
    return (1 + CosDeg(LunarPhaseAngle(DT))) / 2;
}

} // namespace TimeFunc
