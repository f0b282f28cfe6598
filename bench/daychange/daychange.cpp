// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One day change as the user makes it: a click on a day of the calendar runs the show-moon-phase
// action, the calendar's change, the date refresh with its labels, and the window repaints.
#include "UserInput.h"
#include "WindowFixture.h"
#include "ZKCal.h"
#include "nightglow3Unit.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The window of the tests' shared fixture, started once for all the benchmarks.
struct TWindow {
    TWindowFixture fixture;
    std::unique_ptr<TForm1>& form = fixture.Form;

    TWindow()
    {
        fixture.Start("59\r\n198\r\n1\r\n13\r\n0\r\n1\r\n0\r\n33\r\n7\r\n1\r\n0\r\n0\r\n");
        form->Timer4Timer(); // the second start-up phase
        QApplication::processEvents();
    }

    // The user's click on a day cell of the shown month.
    void ClickDay(int day) const
    {
        TZKCalendar* calendar = form->ZKCalendar;
        int col = 0, row = 0;
        TZKCalendar::CellOfDay(day, calendar->MonthOffset(), col, row);
        ClickAt(calendar, calendar->CellRect(col, row).center());
    }
};

TWindow& Window()
{
    static TWindow window;
    return window;
}

// Click, both updates, the action, the labels and the repaint of the whole window.
void BM_DayChange(benchmark::State& state)
{
    TWindow& w = Window();
    int day = 10;
    for (auto _ : state) {
        day = day == 10 ? 20 : 10;
        w.ClickDay(day);
        w.form->repaint();
    }
    benchmark::DoNotOptimize(w.form->State.TargetSlot);
}
BENCHMARK(BM_DayChange)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The same without the repaint: the handlers and the calendar's computation alone.
void BM_DayChangeHandlersOnly(benchmark::State& state)
{
    TWindow& w = Window();
    int day = 10;
    for (auto _ : state) {
        day = day == 10 ? 20 : 10;
        w.ClickDay(day);
    }
    QApplication::processEvents();
}
BENCHMARK(BM_DayChangeHandlersOnly)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// One run of the show-moon-phase action for the selected day.
void BM_ShowMoonPhase(benchmark::State& state)
{
    TWindow& w = Window();
    for (auto _ : state)
        w.form->Button1Click();
    QApplication::processEvents();
}
BENCHMARK(BM_ShowMoonPhase)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window().form.reset();
    return 0;
}
