// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Time base: degree trigonometry, Julian dates, sidereal time and the local time zone.
#include "TimeFunc.h"

#include "DegreeTrig.h"
#include "EngineDetail.h"
#include "MyMath.h"

#include <cmath>
#include <ctime>

namespace TimeFunc {

namespace {

constexpr long double RadToDegFactor = 1 / MyMath::Pi;

long double ToDegrees(long double Radians)
{
    return Radians * 180 * RadToDegFactor;
}

constexpr TDateTime FirstGregorianDay = -115858;        // 1582-10-15 00:00
constexpr long double FirstGregorianJulian = 2299160.5L; // the same instant as a Julian date
constexpr long double JulianOf2000 = 2451544.5L;         // 2000-01-01 00:00
constexpr long double DateTimeOf2000 = 36526;

} // namespace

const char* E_OutOfAlgorithRange::what() const noexcept
{
    return "Out of range of the algorithm";
}

long double NormalizeDegrees(long double X)
{
    return Detail::NormalizedDegrees(X);
}

long double SinDeg(long double X)
{
    return Detail::FastSinDeg(X);
}

long double CosDeg(long double X)
{
    return Detail::FastCosDeg(X);
}

long double TanDeg(long double X)
{
    long double s, c;
    Detail::SinCosDeg(X, s, c);
    return s / c;
}

long double ArcTan2Deg(long double Y, long double X)
{
    return ToDegrees(MyMath::ArcTan2(Y, X));
}

long double ArcSinDeg(long double X)
{
    return ToDegrees(MyMath::ArcSin(X));
}

long double ArcCosDeg(long double X)
{
    return ToDegrees(MyMath::ArcCos(X));
}

long double ArcTanDeg(long double X)
{
    return ToDegrees(std::atan(X));
}

long double DateTimeToJulian(TDateTime DT)
{
    if (DT < FirstGregorianDay)
        return 0;
    return static_cast<long double>(DT) + (JulianOf2000 - DateTimeOf2000);
}

TDateTime JulianToDateTime(long double JD)
{
    if (JD < FirstGregorianJulian)
        return 0;
    return static_cast<TDateTime>(JD - JulianOf2000 + DateTimeOf2000);
}

long double SiderealTime(TDateTime DT)
{
    const long double d = DateTimeToJulian(DT) - 2451545;
    const long double T = d / 36525;
    // Meeus 12.4
    const long double theta = 280.46061837L + 360.98564736629L * d + T * T * (0.000387933L - T / 38710000);
    return NormalizeDegrees(theta);
}

int TimeZoneBias()
{
    // The C library's idea of local time now: its UTC offset is east positive, the bias west positive.
    tzset(); // pick up a changed TZ, as localtime_r alone need not
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
        return 0;
    return static_cast<int>(-local.tm_gmtoff / 60);
}

TDateTime UniversalToLocal(TDateTime DT)
{
    return DT - TimeZoneBias() / 1440.0;
}

namespace Detail {

long double JulianCenturies(TDateTime DT)
{
    return (DateTimeToJulian(DT) - 2451545) / 36525;
}

} // namespace Detail

} // namespace TimeFunc
