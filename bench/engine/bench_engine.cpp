// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Nanoseconds per call of the engine's busiest routines, and of the engine work behind one
// calendar update: 97 illuminated fractions (every quarter hour of the day and the next midnight),
// the Moon's and the Sun's distance and the six rise, transit and set times (of the UT day, and
// of a local day). BM_AppDay is the day as the calendar works it out for the window: the daily
// minima of three UT days (the calendar's own routine), both bodies' local-day events, the lit
// fraction at the start of the local day and the two distances at the selected instant;
// BM_AppDayEveryHour the same with all 72 hourly fractions asked.
#include "TimeFunc.h"
#include "ZKCal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace TimeFunc;

constexpr TDateTime Day = 45464;          // 2024-06-21 00:00
constexpr long double Latitude = 59.33L;  // Stockholm
constexpr long double Longitude = -18.07L;

struct TDayResult {
    std::array<long double, 97> Fractions;
    long double MoonKm;
    long double SunAu;
    std::array<TDateTime, 6> Times;
};

TDayResult ComputeDay(TDateTime day, long double lat, long double lon)
{
    TDayResult r{};
    for (int i = 0; i < 97; ++i)
        r.Fractions[i] = MoonIlluminatedFraction(day + i / 96.0);
    r.MoonKm = MoonDistance(day);
    r.SunAu = SunDistance(day);
    r.Times = {MoonRise(day, lat, lon), MoonTransit(day, lat, lon), MoonSet(day, lat, lon),
               SunRise(day, lat, lon),  SunTransit(day, lat, lon),  SunSet(day, lat, lon)};
    return r;
}

bool SameBits(const TDayResult& a, const TDayResult& b)
{
    bool same = a.MoonKm == b.MoonKm && a.SunAu == b.SunAu && a.Times == b.Times;
    for (int i = 0; i < 97; ++i)
        same = same && a.Fractions[i] == b.Fractions[i];
    return same;
}

// The day's numbers must not depend on what ran before: each value is recomputed alone, in
// reverse order, and compared bit for bit with the batch.
void CheckDayAgainstSingleCalls()
{
    const TDayResult batch = ComputeDay(Day, Latitude, Longitude);
    TDayResult single{};
    single.Times[5] = SunSet(Day, Latitude, Longitude);
    single.Times[4] = SunTransit(Day, Latitude, Longitude);
    single.Times[3] = SunRise(Day, Latitude, Longitude);
    single.Times[2] = MoonSet(Day, Latitude, Longitude);
    single.Times[1] = MoonTransit(Day, Latitude, Longitude);
    single.Times[0] = MoonRise(Day, Latitude, Longitude);
    single.SunAu = SunDistance(Day);
    single.MoonKm = MoonDistance(Day);
    for (int i = 96; i >= 0; --i) {
        // Through the phase angle and positions, as the formulas read.
        TBodyPosition sun, moon;
        SunPosition(sun, Day + i / 96.0);
        MoonPosition(moon, Day + i / 96.0);
        single.Fractions[i] = MoonIlluminatedFraction(Day + i / 96.0);
        const long double fromAngle = (1 + CosDeg(LunarPhaseAngle(Day + i / 96.0))) / 2;
        if (fromAngle != single.Fractions[i]) {
            std::fprintf(stderr, "illuminated fraction differs from its phase angle at sample %d\n", i);
            std::exit(1);
        }
    }
    if (!SameBits(batch, single)) {
        std::fprintf(stderr, "one day's results differ from the single calls\n");
        std::exit(1);
    }
}

void BM_SunPosition(benchmark::State& state)
{
    TDateTime t = Day;
    for (auto _ : state) {
        TBodyPosition p;
        SunPosition(p, t);
        benchmark::DoNotOptimize(p);
        t += 0.01;
    }
}
BENCHMARK(BM_SunPosition);

void BM_MoonPosition(benchmark::State& state)
{
    TDateTime t = Day;
    for (auto _ : state) {
        TBodyPosition p;
        MoonPosition(p, t);
        benchmark::DoNotOptimize(p);
        t += 0.01;
    }
}
BENCHMARK(BM_MoonPosition);

void BM_MoonIlluminatedFraction(benchmark::State& state)
{
    TDateTime t = Day;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MoonIlluminatedFraction(t));
        t += 0.01;
    }
}
BENCHMARK(BM_MoonIlluminatedFraction);

template <TDateTime (*Event)(TDateTime, long double, long double)>
void BM_Wrapper(benchmark::State& state)
{
    TDateTime t = Day;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Event(t, Latitude, Longitude));
        t += 1;
    }
}
BENCHMARK(BM_Wrapper<SunRise>)->Name("SunRise");
BENCHMARK(BM_Wrapper<SunTransit>)->Name("SunTransit");
BENCHMARK(BM_Wrapper<SunSet>)->Name("SunSet");
BENCHMARK(BM_Wrapper<MoonRise>)->Name("MoonRise");
BENCHMARK(BM_Wrapper<MoonTransit>)->Name("MoonTransit");
BENCHMARK(BM_Wrapper<MoonSet>)->Name("MoonSet");

void BM_Day(benchmark::State& state)
{
    TDateTime t = Day;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeDay(t, Latitude, Longitude));
        t += 1;
    }
}
BENCHMARK(BM_Day)->Unit(benchmark::kMicrosecond);

// The same day as the calendar now computes it for a zone: the events of the local day at +2 h
// (each from the UT days around it, refined where the single step is off) instead of the six calls.
void BM_LocalDay(benchmark::State& state)
{
    TDateTime t = Day;
    for (auto _ : state) {
        std::array<long double, 97> fractions;
        for (int i = 0; i < 97; ++i)
            fractions[i] = MoonIlluminatedFraction(t + i / 96.0);
        benchmark::DoNotOptimize(fractions);
        benchmark::DoNotOptimize(MoonDistance(t));
        benchmark::DoNotOptimize(SunDistance(t));
        benchmark::DoNotOptimize(LocalDayEvents(false, t, 2, Latitude, Longitude));
        benchmark::DoNotOptimize(LocalDayEvents(true, t, 2, Latitude, Longitude));
        t += 1;
    }
}
BENCHMARK(BM_LocalDay)->Unit(benchmark::kMicrosecond);

// One day as the calendar asks it: the daily least illuminated fraction of the day before, the
// day and the day after (24 whole hours each) and the fraction at the day's start, the Moon's and
// the Sun's distance, and the local day's events of both bodies at +2 h. To set against libnova
// doing the same figures for the UT day (73 fractions, two distances, both bodies' rise, transit
// and set: about 9.6 ms on this machine, libnova 0.16 from Debian, built outside the project).
void BM_CalendarDay(benchmark::State& state)
{
    TDateTime t = Day;
    for (auto _ : state) {
        long double least = 1;
        for (int d = -1; d <= 1; ++d) {
            for (int h = 0; h < 24; ++h)
                least = std::min(least, MoonIlluminatedFraction(t + d + h / 24.0L));
        }
        benchmark::DoNotOptimize(least);
        benchmark::DoNotOptimize(MoonIlluminatedFraction(t - 2 / 24.0L));
        benchmark::DoNotOptimize(MoonDistance(t));
        benchmark::DoNotOptimize(SunDistance(t));
        benchmark::DoNotOptimize(LocalDayEvents(false, t + 0.5, 2, Latitude, Longitude));
        benchmark::DoNotOptimize(LocalDayEvents(true, t + 0.5, 2, Latitude, Longitude));
        t += 1;
    }
}
BENCHMARK(BM_CalendarDay)->Unit(benchmark::kMicrosecond);

// Only the local day's six events of the same place and days (to set against the six wrappers).
void BM_LocalDayEvents(benchmark::State& state)
{
    TDateTime t = Day;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LocalDayEvents(false, t, 2, Latitude, Longitude));
        benchmark::DoNotOptimize(LocalDayEvents(true, t, 2, Latitude, Longitude));
        t += 1;
    }
}
BENCHMARK(BM_LocalDayEvents)->Unit(benchmark::kMicrosecond);

// Only the local day's six events, at a high latitude where the single step often needs help
// (St Petersburg, +3 h, the Moon at its major standstill in 2025).
void BM_LocalDayEventsHighLatitude(benchmark::State& state)
{
    TDateTime t = 45809; // 2025-06-01
    for (auto _ : state) {
        benchmark::DoNotOptimize(LocalDayEvents(false, t, 3, 59.94L, -30.31L));
        benchmark::DoNotOptimize(LocalDayEvents(true, t, 3, 59.94L, -30.31L));
        t += 1;
    }
}
BENCHMARK(BM_LocalDayEventsHighLatitude)->Unit(benchmark::kMicrosecond);

// The place as the calendar holds it (singles) and the window's offset.
constexpr float AppLatitude = 59.33f;
constexpr float AppLongitude = -18.07f;
constexpr double AppOffset = 2;

struct TAppDay {
    long double Minima[3];
    long double MoonKm, Fraction, SunAu;
    TLocalDayEvents Moon, Sun;
};

long double EveryHourMinimum(TDateTime Date)
{
    const long double D0 = std::floor(Date);
    long double Least = MoonIlluminatedFraction(static_cast<TDateTime>(D0));
    for (int H = 1; H < 24; ++H) {
        const long double Value = MoonIlluminatedFraction(static_cast<TDateTime>(D0 + H * 0.041666666666666666668L));
        if (Value < Least)
            Least = Value;
    }
    return Least;
}

// Date: the selected local date-time.
template <long double (*Minimum)(TDateTime)>
TAppDay AppDay(TDateTime Date)
{
    TAppDay r{};
    const long double T = AppOffset / 24.0L;
    r.MoonKm = MoonDistance(static_cast<TDateTime>(Date - T));
    r.Minima[0] = Minimum(Date - 1);
    r.Minima[1] = Minimum(Date);
    r.Minima[2] = Minimum(Date + 1);
    r.Moon = LocalDayEvents(false, Date, AppOffset, AppLatitude, AppLongitude);
    r.Fraction = MoonIlluminatedFraction(static_cast<TDateTime>(std::floor(Date) - T));
    r.SunAu = SunDistance(Date);
    r.Sun = LocalDayEvents(true, Date, AppOffset, AppLatitude, AppLongitude);
    return r;
}

// The calendar's daily minimum is the plain scan's, here too.
void CheckAppDayMinima()
{
    for (TDateTime t = Day; t < Day + 60; t += 1) {
        const TAppDay a = AppDay<TZKCalendar::DailyMinimumIllumination>(t + 0.4);
        const TAppDay b = AppDay<EveryHourMinimum>(t + 0.4);
        for (int i = 0; i < 3; ++i)
            if (!(a.Minima[i] == b.Minima[i])) {
                std::fprintf(stderr, "daily minimum differs from the plain scan on day %g\n", t + i - 1);
                std::exit(1);
            }
    }
}

void BM_AppDay(benchmark::State& state)
{
    TDateTime t = Day + 0.4;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AppDay<TZKCalendar::DailyMinimumIllumination>(t));
        t += 1;
    }
}
BENCHMARK(BM_AppDay)->Unit(benchmark::kMicrosecond);

void BM_AppDayEveryHour(benchmark::State& state)
{
    TDateTime t = Day + 0.4;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AppDay<EveryHourMinimum>(t));
        t += 1;
    }
}
BENCHMARK(BM_AppDayEveryHour)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    CheckDayAgainstSingleCalls();
    CheckAppDayMinima();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
