// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of one app day (bench_engine's BM_AppDay) from libnova, for comparison: the lit
// fraction's daily minima of three UT days from 24 hourly samples each, the lit fraction at the
// start of the local day, the Moon's and the Sun's distance at the selected instant, and both
// bodies' rise, set and transit on the local day at +2 h (from the two UT days it overlaps).
// BM_LibnovaAppDayDipRule asks the hourly samples by the calendar's dip rule instead.
#include "ZKCal.h"

#include <benchmark/benchmark.h>
#include <libnova/earth.h>
#include <libnova/lunar.h>
#include <libnova/solar.h>

#include <cmath>

namespace {

constexpr double Day = 45464 + 0.4; // 2024-06-21 09:36 local time
constexpr double Offset = 2;        // hours east of UT
constexpr double JulianOfDateTime = 2415018.5;
ln_lnlat_posn Observer{18.07, 59.33}; // Stockholm; libnova counts longitude east positive

struct TEvents {
    double Rise = 0, Set = 0, Transit = 0;
};

// The events of the local day starting at the Julian date Start, from the UT days it overlaps.
template <int (*Rst)(double, ln_lnlat_posn*, ln_rst_time*)>
TEvents LocalDay(double Start)
{
    TEvents e;
    const auto take = [Start](double at, double& into) {
        if (into == 0 && at >= Start && at < Start + 1)
            into = at;
    };
    for (double ut : {std::floor(Start - 0.5) + 0.5, std::floor(Start - 0.5) + 1.5}) {
        ln_rst_time rst{};
        if (Rst(ut + 0.5, &Observer, &rst) == 0) {
            take(rst.rise, e.Rise);
            take(rst.set, e.Set);
        }
        take(rst.transit, e.Transit);
    }
    return e;
}

long double EveryHour(double Date)
{
    const double D0 = std::floor(Date) + JulianOfDateTime;
    double least = ln_get_lunar_disk(D0);
    for (int h = 1; h < 24; ++h)
        least = std::min(least, ln_get_lunar_disk(D0 + h / 24.0));
    return least;
}

long double DipRule(double Date)
{
    const double D0 = std::floor(Date) + JulianOfDateTime;
    return TZKCalendar::LeastOfDay([D0](int h) { return static_cast<long double>(ln_get_lunar_disk(D0 + h / 24.0)); });
}

struct TDay {
    long double Minima[3];
    double MoonKm, Fraction, SunAu;
    TEvents Moon, Sun;
};

template <long double (*Minimum)(double)>
TDay AppDay(double Date)
{
    TDay r{};
    const double T = Offset / 24;
    r.MoonKm = ln_get_lunar_earth_dist(Date - T + JulianOfDateTime);
    r.Minima[0] = Minimum(Date - 1);
    r.Minima[1] = Minimum(Date);
    r.Minima[2] = Minimum(Date + 1);
    const double start = std::floor(Date) - T + JulianOfDateTime;
    r.Moon = LocalDay<ln_get_lunar_rst>(start);
    r.Fraction = ln_get_lunar_disk(start);
    r.SunAu = ln_get_earth_solar_dist(Date - T + JulianOfDateTime);
    r.Sun = LocalDay<ln_get_solar_rst>(start);
    return r;
}

void BM_LibnovaAppDay(benchmark::State& state)
{
    double t = Day;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AppDay<EveryHour>(t));
        t += 1;
    }
}
BENCHMARK(BM_LibnovaAppDay)->Unit(benchmark::kMicrosecond);

void BM_LibnovaAppDayDipRule(benchmark::State& state)
{
    double t = Day;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AppDay<DipRule>(t));
        t += 1;
    }
}
BENCHMARK(BM_LibnovaAppDayDipRule)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
