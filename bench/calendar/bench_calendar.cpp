// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Microseconds per calendar update with coCalcAstroData, beside the engine's work for one day
// (97 illuminated fractions, the two distances and the six times) measured the same way.
#include "TimeFunc.h"
#include "ZKCal.h"

#include <QApplication>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr TDateTime Day = 45464; // 2024-06-21 00:00
constexpr float Latitude = 59.33f; // Stockholm
constexpr float Longitude = -18.07f;

std::unique_ptr<TZKCalendar> MakeCalendar(bool AstroData)
{
    auto Cal = std::make_unique<TZKCalendar>();
    Cal->SetLatitude(Latitude);
    Cal->SetLongitude(Longitude);
    if (!AstroData)
        Cal->SetCalendarOptions(Cal->CalendarOptions() - coCalcAstroData);
    Cal->SetDate(Day + 0.4);
    return Cal;
}

// The engine's share of one day, as the engine's own benchmark counts it.
void BM_EngineDay(benchmark::State& State)
{
    TDateTime T = Day;
    for (auto _ : State) {
        std::array<long double, 97> Fractions;
        for (int I = 0; I < 97; ++I)
            Fractions[I] = TimeFunc::MoonIlluminatedFraction(T + I / 96.0);
        benchmark::DoNotOptimize(Fractions);
        benchmark::DoNotOptimize(TimeFunc::MoonDistance(T));
        benchmark::DoNotOptimize(TimeFunc::SunDistance(T));
        benchmark::DoNotOptimize(TimeFunc::MoonRise(T, Latitude, Longitude));
        benchmark::DoNotOptimize(TimeFunc::MoonTransit(T, Latitude, Longitude));
        benchmark::DoNotOptimize(TimeFunc::MoonSet(T, Latitude, Longitude));
        benchmark::DoNotOptimize(TimeFunc::SunRise(T, Latitude, Longitude));
        benchmark::DoNotOptimize(TimeFunc::SunTransit(T, Latitude, Longitude));
        benchmark::DoNotOptimize(TimeFunc::SunSet(T, Latitude, Longitude));
        T += 1;
    }
}
BENCHMARK(BM_EngineDay)->Unit(benchmark::kMicrosecond);

// One UpdateCalendar of the selected day, as the main window calls it with its offset.
void BM_UpdateCalendar(benchmark::State& State)
{
    const auto Cal = MakeCalendar(true);
    for (auto _ : State) {
        Cal->UpdateCalendar(2);
        benchmark::DoNotOptimize(Cal->AstroData());
    }
}
BENCHMARK(BM_UpdateCalendar)->Unit(benchmark::kMicrosecond);

// The calendar facts alone, without the astronomy.
void BM_UpdateCalendarFactsOnly(benchmark::State& State)
{
    const auto Cal = MakeCalendar(false);
    for (auto _ : State) {
        Cal->UpdateCalendar(2);
        benchmark::DoNotOptimize(Cal->DayOfYear());
    }
}
BENCHMARK(BM_UpdateCalendarFactsOnly)->Unit(benchmark::kMicrosecond);

// A day change as the user makes it: the calendar's own update, then the main window's.
void BM_DayChangeWithWindowUpdate(benchmark::State& State)
{
    const auto Cal = MakeCalendar(true);
    Cal->OnChange = [&Cal](QObject*) { Cal->UpdateCalendar(2); };
    int D = 1;
    for (auto _ : State) {
        Cal->SetDay(D);
        D = D % 28 + 1;
    }
}
BENCHMARK(BM_DayChangeWithWindowUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
