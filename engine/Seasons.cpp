// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Equinoxes and solstices (Meeus chapter 27).
#include "TimeFunc.h"

#include <iterator>

namespace TimeFunc {

namespace {

// Meeus Table 27.C: S = sum of A cos(B + C T); B in degrees, C in degrees per Julian century.
struct TSeasonTerm {
    int A;
    long double B, C;
};

constexpr TSeasonTerm SeasonTerms[] = {
    {485, 324.96L,   1934.136L},
    {203, 337.23L,  32964.467L},
    {199, 342.08L,     20.186L},
    {182,  27.85L, 445267.112L},
    {156,  73.14L,  45036.886L},
    {136, 171.52L,  22518.443L},
    { 77, 222.54L,  65928.934L},
    { 74, 296.72L,   3034.906L},
    { 70, 243.58L,   9037.513L},
    { 58, 119.81L,  33718.147L},
    { 52, 297.17L,    150.678L},
    { 50,  21.02L,   2281.226L},
    { 45, 247.54L,  29929.562L},
    { 44, 325.15L,  31555.956L},
    { 29,  60.93L,   4443.417L},
    { 18, 155.12L,  67555.328L},
    { 17, 288.79L,   4562.452L},
    { 16, 198.04L,  62894.029L},
    { 14, 199.76L,  31436.921L},
    { 12,  95.39L,  14577.848L},
    { 12, 287.11L,  31931.756L},
    { 12, 320.81L,  34777.259L},
    {  9, 227.73L,   1222.114L},
    {  8,  15.45L,  16859.074L},};
static_assert(std::size(SeasonTerms) == 24);

// Mean instant of the event (Meeus Table 27.B, years 1000 to 3000) as a Julian ephemeris day.
long double MeanInstant(long double Y, TSeasonKind Kind)
{
    const long double Y2 = Y * Y;
    const long double Y3 = Y2 * Y;
    const long double Y4 = Y3 * Y;
    switch (Kind) {
    case skDecemberSolstice:
        return 2451900.05952L + 365242.74049L * Y - 0.06223L * Y2 - 0.00823L * Y3 + 0.00032L * Y4;
    case skMarchEquinox:
        return 2451623.80984L + 365242.37404L * Y + 0.05169L * Y2 - 0.00411L * Y3 - 0.00057L * Y4;
    case skJuneSolstice:
        return 2451716.56767L + 365241.62603L * Y + 0.00325L * Y2 + 0.00888L * Y3 - 0.00030L * Y4;
    case skSeptemberEquinox:
        return 2451810.21715L + 365242.01767L * Y - 0.11575L * Y2 + 0.00337L * Y3 + 0.00078L * Y4;
    default:
        return 0;
    }
}

} // namespace

TDateTime SeasonStart(int Year, TSeasonKind Kind)
{
    if (Year < -1000 || Year > 3000)
        throw E_OutOfAlgorithRange();
    // Every event before the year 1000 lies before the first Gregorian day: the date value 0.
    TDateTime ut = 0;
    if (Year >= 1000) {
        const long double JDE0 = MeanInstant((Year - 2000) / 1000.0L, Kind);
        const long double T = (JDE0 - 2451545) / 36525;
        const long double W = 35999.373L * T - 2.47L;
        const long double dLambda = 1 + 0.0334L * CosDeg(W) + 0.0007L * CosDeg(2 * W);
        long double S = 0;
        for (const TSeasonTerm& term : SeasonTerms)
            S += term.A * CosDeg(term.B + term.C * T);
        // Taken as Universal Time: the engine knows no delta-T.
        ut = JulianToDateTime(JDE0 + 0.00001L * S / dLambda);
    }
    return UniversalToLocal(ut);
}

} // namespace TimeFunc
