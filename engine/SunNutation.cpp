// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Nutation, the obliquity of the ecliptic and the Sun's apparent position (Meeus chapters 22 and 25).
#include "TimeFunc.h"

#include "DegreeTrig.h"
#include "EngineDetail.h"

#include <cstdint>
#include <iterator>

namespace TimeFunc {

namespace {

// Works out nutation, the obliquity of the ecliptic and the Sun's place from Julian centuries T.
// SunPosition first has SunGeometric fill the distance and the ecliptic coordinates, then
// EclipticToEquatorial turns these into right ascension and declination. The second step reads
// what the first wrote, so the order is fixed. Nutation sums a constant table and keeps no state
// between calls. Angles are in degrees throughout, while table amplitudes and the mean obliquity
// start in arcseconds and are divided by 3600.
constexpr long double AberrationArcsec = 20.4898L;

using Detail::TNutationRow;

// Meeus Table 22.A, its first 31 rows (columns as in TNutationRow; amplitudes in 0.0001").
constexpr TNutationRow NutationRows[] = {
    { 0,  0,  0,  0,  1, -171996, -1742,  92025,   89},
    {-2,  0,  0,  2,  2,  -13187,   -16,   5736,  -31},
    { 0,  0,  0,  2,  2,   -2274,    -2,    977,   -5},
    { 0,  0,  0,  0,  2,    2062,     2,   -895,    5},
    { 0,  1,  0,  0,  0,    1426,   -34,     54,   -1},
    { 0,  0,  1,  0,  0,     712,     1,     -7,    0},
    {-2,  1,  0,  2,  2,    -517,    12,    224,   -6},
    { 0,  0,  0,  2,  1,    -386,    -4,    200,    0},
    { 0,  0,  1,  2,  2,    -301,     0,    129,   -1},
    {-2, -1,  0,  2,  2,     217,    -5,    -95,    3},
    {-2,  0,  1,  0,  0,    -158,     0,      0,    0},
    {-2,  0,  0,  2,  1,     129,     1,    -70,    0},
    { 0,  0, -1,  2,  2,     123,     0,    -53,    0},
    { 2,  0,  0,  0,  0,      63,     0,      0,    0},
    { 0,  0,  1,  0,  1,      63,     1,    -33,    0},
    { 2,  0, -1,  2,  2,     -59,     0,     26,    0},
    { 0,  0, -1,  0,  1,     -58,    -1,     32,    0},
    { 0,  0,  1,  2,  1,     -51,     0,     27,    0},
    {-2,  0,  2,  0,  0,      48,     0,      0,    0},
    { 0,  0, -2,  2,  1,      46,     0,    -24,    0},
    { 2,  0,  0,  2,  2,     -38,     0,     16,    0},
    { 0,  0,  2,  2,  2,     -31,     0,     13,    0},
    { 0,  0,  2,  0,  0,      29,     0,      0,    0},
    {-2,  0,  1,  2,  2,      29,     0,    -12,    0},
    { 0,  0,  0,  2,  0,      26,     0,      0,    0},
    {-2,  0,  0,  2,  0,     -22,     0,      0,    0},
    { 0,  0, -1,  2,  1,      21,     0,    -10,    0},
    { 0,  2,  0,  0,  0,      17,    -1,      0,    0},
    { 2,  0, -1,  0,  1,      16,     0,     -8,    0},
    {-2,  2,  0,  2,  2,     -16,     1,      7,    0},
    { 0,  1,  0,  0,  1,     -15,     0,      9,    0},};
static_assert(std::size(NutationRows) == 31);

// Longitude of the ascending node of the Moon's mean orbit on the ecliptic (Meeus 22), degrees,
// not reduced.
long double MoonNodeLongitude(long double T)
{
    const long double T2 = T * T;
    const long double T3 = T2 * T;
    // The node moves backwards, one turn in 360 / 1934.136 = 0.186 centuries, about 18.6 years, so
    // the result soon turns negative; Nutation reduces it, SunGeometric only takes its sine.
    return 125.04452L - 1934.136261L * T + 0.0020708L * T2 + T3 / 450000;
}

} // namespace

namespace Detail {

std::span<const TNutationRow> NutationTable()
{
    // The span refers to a constant array of static lifetime, so callers may keep it.
    return NutationRows;
}

TNutation Nutation(long double T)
{
    const long double T2 = T * T;
    const long double T3 = T2 * T;
    // Fundamental arguments (Meeus 22), reduced.
    const long double D = NormalizeDegrees(297.85036L + 445267.11148L * T - 0.0019142L * T2 + T3 / 189474);
    const long double M = NormalizeDegrees(357.52772L + 35999.05034L * T - 0.0001603L * T2 - T3 / 300000);
    const long double Mp = NormalizeDegrees(134.96298L + 477198.867398L * T + 0.0086972L * T2 + T3 / 56250);
    const long double F = NormalizeDegrees(93.27191L + 483202.017538L * T - 0.0036825L * T2 + T3 / 327270);
    const long double Omega = NormalizeDegrees(MoonNodeLongitude(T));

    // Each row's sine and cosine by the addition theorems from the multiples of the arguments.
    const TMultiples mD(D, 2), mM(M, 2), mMp(Mp, 2), mF(F, 2), mOmega(Omega, 2);
    long double sumPsi = 0;
    long double sumEps = 0;
    // The multiples in the table run from -2 to 2, matching the bound of 2 given to each
    // TMultiples above.
    for (const TNutationRow& row : NutationRows) {
        TUnit a = Combine(mD, row.D, mM, row.M, mMp, row.Mp, mF, row.F);
        // A zero multiple adds no angle, so the product would leave the sum of the other four
        // arguments as it is.
        if (row.Omega != 0)
            a = a * mOmega.Of(row.Omega);
        // S1 and C1 are changes per ten centuries of T's unit scale, hence the division by 10: for
        // the first row at T = 1 the sine amplitude is -171996 - 174.2 = -172170.2.
        sumPsi += a.Sin * (row.S0 + row.S1 * T / 10);
        sumEps += a.Cos * (row.C0 + row.C1 * T / 10);
    }

    TNutation n;
    // From table units to arcseconds to degrees: -171996 becomes -17.1996", or about -0.00478
    // degrees.
    n.DeltaPsi = sumPsi * 0.0001L / 3600;
    n.DeltaEpsilon = sumEps * 0.0001L / 3600;
    // Mean obliquity (Meeus 22.2), arcseconds.
    const long double eps0 = 84381.448L - 46.815L * T - 0.00059L * T2 + 0.001813L * T3;
    // At T = 0 the mean part is 84381.448 / 3600 = 23.43929 degrees.
    n.TrueObliquity = eps0 / 3600 + n.DeltaEpsilon;
    return n;
}

long double ApparentLongitude(long double Longitude, const TNutation& N)
{
    return NormalizeDegrees(Longitude + N.DeltaPsi);
}

// Expects ecliptic coordinates in Pos and overwrites the longitude with the nutated one, so a
// second call on the same Pos would add DeltaPsi again. Latitude and distance stay unchanged. With
// latitude 0 and longitude 90 it gives right ascension 90 and a declination equal to the true
// obliquity.
void ApplyNutation(TBodyPosition& Pos, const TNutation& N)
{
    const long double lambda = ApparentLongitude(Pos.EclLongitude, N);
    const long double beta = Pos.EclLatitude;
    const long double eps = N.TrueObliquity;
    Pos.EclLongitude = lambda;
    // Meeus 13.3 and 13.4
    Pos.RightAscension = ArcTan2Deg(SinDeg(lambda) * CosDeg(eps) - TanDeg(beta) * SinDeg(eps), CosDeg(lambda));
    Pos.Declination = ArcSinDeg(SinDeg(beta) * CosDeg(eps) + CosDeg(beta) * SinDeg(eps) * SinDeg(lambda));
}

// Leaves right ascension and declination untouched; they are valid only after the equatorial step.
void SunGeometric(TBodyPosition& Pos, long double T)
{
    const long double T2 = T * T;
    const long double T3 = T2 * T;
    // Meeus 25.2, 25.4, 25.3
    const long double L0 = 280.46645L + 36000.76983L * T + 0.0003032L * T2;
    const long double e = 0.016708617L - 0.000042037L * T - 0.0000001236L * T2;
    const long double M = 357.5291L + 35999.0503L * T - 0.0001559L * T2 - 0.00000048L * T3;
    // Equation of the centre
    const long double C = (1.9146L - 0.004817L * T - 0.000014L * T2) * SinDeg(M) +
                          (0.019993L - 0.000101L * T) * SinDeg(2 * M) + 0.00029L * SinDeg(3 * M);
    const long double trueLongitude = NormalizeDegrees(L0 + C);
    // Left unreduced, since only its cosine is used. At T = 0, M = 357.529 and C = -0.084 give nu
    // = 357.445 and R of about 0.9833.
    const long double nu = M + C;
    // Meeus 25.5
    const long double R = 1.000001018L * (1 - e * e) / (1 + e * CosDeg(nu));
    Pos.Distance = R * AstronomicalUnitKm;
    const long double Omega = MoonNodeLongitude(T);
    // Low-accuracy nutation and aberration of the apparent longitude, plus the aberration at the
    // actual distance; the full nutation follows in the equatorial step.
    const long double Rau = Pos.Distance / AstronomicalUnitKm;
    Pos.EclLongitude =
        NormalizeDegrees(trueLongitude - 0.00569L - 0.00478L * SinDeg(Omega) - (AberrationArcsec / 3600) / Rau);
    // With latitude 0 the tangent term in ApplyNutation vanishes.
    Pos.EclLatitude = 0;
}

} // namespace Detail

void EclipticToEquatorial(TBodyPosition& Pos, TDateTime DT)
{
    Detail::ApplyNutation(Pos, Detail::Nutation(Detail::JulianCenturies(DT)));
}

void SunPosition(TBodyPosition& Pos, TDateTime DT)
{
    Detail::SunGeometric(Pos, Detail::JulianCenturies(DT));
    EclipticToEquatorial(Pos, DT);
}

long double SunDistance(TDateTime DT)
{
    TBodyPosition pos;
    SunPosition(pos, DT);
    return pos.Distance / AstronomicalUnitKm;
}

} // namespace TimeFunc
