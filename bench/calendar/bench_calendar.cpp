// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Microseconds per calendar update with coCalcAstroData, beside the engine's work for one day
// (97 illuminated fractions, the two distances and the six times) measured the same way.
// With --check-daily-minimum it instead compares the calendar's daily minimum with the plain
// scan of all 24 hours on every day of the years 1600 to 2999, bit for bit, and says how many
// days it compared.
#include "TimeFunc.h"
#include "ZKCal.h"

#include "DateUtils.h"

#include <QApplication>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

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

// One UpdateCalendar of the selected day, as the main window calls it with its offset, and the
// data read. The offset alternates, since the data held for the same day, place and offset is
// not worked out again.
void BM_UpdateCalendar(benchmark::State& State)
{
    const auto Cal = MakeCalendar(true);
    bool Other = false;
    for (auto _ : State) {
        Other = !Other;
        Cal->UpdateCalendar(Other ? 2 : 3);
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

// A day change as the user makes it: the calendar's own update, then the main window's, which
// reads the data.
void BM_DayChangeWithWindowUpdate(benchmark::State& State)
{
    const auto Cal = MakeCalendar(true);
    Cal->OnChange = [&Cal](QObject*) {
        Cal->UpdateCalendar(2);
        benchmark::DoNotOptimize(Cal->AstroData());
    };
    int D = 1;
    for (auto _ : State) {
        Cal->SetDay(D);
        D = D % 28 + 1;
    }
}
BENCHMARK(BM_DayChangeWithWindowUpdate)->Unit(benchmark::kMicrosecond);

int CheckDailyMinimum()
{
    // The days before and after the range too, which the trend of its first and last day asks for.
    const int First = static_cast<int>(DateUtils::EncodeDate(1600, 1, 1)) - 1;
    const int Last = static_cast<int>(DateUtils::EncodeDate(2999, 12, 31)) + 1;
    std::atomic<int> Next{First};
    std::atomic<long> Compared{0}, Differing{0}, Dips{0};
    const unsigned Workers = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
    std::vector<std::thread> Pool;
    for (unsigned W = 0; W < Workers; ++W) {
        Pool.emplace_back([&] {
            for (int Day = Next++; Day <= Last; Day = Next++) {
                // Every hour asked, the least kept as the plain scan keeps it.
                std::array<long double, 24> Samples;
                for (int H = 0; H < 24; ++H)
                    Samples[H] = TimeFunc::MoonIlluminatedFraction(static_cast<TDateTime>(Day + H * 0.041666666666666666668L));
                long double Plain = Samples[0];
                for (int H = 1; H < 24; ++H)
                    if (Samples[H] < Plain)
                        Plain = Samples[H];
                if (Samples[1] < Samples[0] && Samples[22] < Samples[23])
                    ++Dips;
                // Fractions lie in (0, 1]: equal values are equal bits.
                const long double Calendar = TZKCalendar::DailyMinimumIllumination(Day + 0.5);
                if (!(Calendar == Plain)) {
                    ++Differing;
                    std::fprintf(stderr, "day %d: %.21Lg against %.21Lg\n", Day, Calendar, Plain);
                }
                ++Compared;
            }
        });
    }
    for (std::thread& T : Pool)
        T.join();
    std::printf("daily minimum: %ld days from 1599-12-31 to 3000-01-01 compared (%ld of them scanned whole), "
                "%ld differ\n",
                Compared.load(), Dips.load(), Differing.load());
    return Differing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--check-daily-minimum") == 0)
        return CheckDailyMinimum();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
