// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's changes of the shown day as the window handles them: a click on a day of the
// calendar (the show-moon-phase action, the calendar's change, the date refresh with its
// labels, with and without the window's repaint), a year or month from the lists, a place from
// the lists or the map, a step of a drag over the map, and a zone, summer time or the half hour.
// Each alternates between two values, so that every round is a real change.
// With --dump-shown it instead prints, for a spread of days, places and zones reached by these
// changes, what the window shows (the six times, percentage, distance, target picture slot and
// fish-day marks), one line per step, for comparing two builds.
#include "UserInput.h"
#include "WindowFixture.h"
#include "TCheckBox.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TImage.h"
#include "ZKCal.h"
#include "nightglow3Unit.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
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

    // The user picks a row of a list with the pointer.
    static void PickRow(TListBox* list, int row)
    {
        list->scrollToItem(list->item(row));
        ClickAt(list->viewport(), list->visualItemRect(list->item(row)).center());
    }
    static void PickRow(TListBox* list, const char* text)
    {
        const auto items = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        if (items.size() == 1)
            PickRow(list, list->row(items.first()));
    }

    // A click on a pixel of the map, the pointer brought there first.
    void ClickMap(QPoint at) const
    {
        SendMouse(form->map, QEvent::MouseMove, at);
        ClickAt(form->map, at);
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

// The handlers of a year and of a month picked from the lists.
void BM_YearListHandlersOnly(benchmark::State& state)
{
    TWindow& w = Window();
    bool other = false;
    for (auto _ : state) {
        other = !other;
        TWindow::PickRow(w.form->ListBox1, other ? "2025" : "2024");
    }
    QApplication::processEvents();
}
BENCHMARK(BM_YearListHandlersOnly)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_MonthListHandlersOnly(benchmark::State& state)
{
    TWindow& w = Window();
    bool other = false;
    for (auto _ : state) {
        other = !other;
        TWindow::PickRow(w.form->ListBox2, other ? "7" : "3");
    }
    QApplication::processEvents();
}
BENCHMARK(BM_MonthListHandlersOnly)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The handlers of a latitude degree from its list, and of a click on the map (both degrees).
void BM_PlaceListHandlersOnly(benchmark::State& state)
{
    TWindow& w = Window();
    bool other = false;
    for (auto _ : state) {
        other = !other;
        TWindow::PickRow(w.form->ListLat1, other ? "40°N" : "59°N");
    }
    QApplication::processEvents();
}
BENCHMARK(BM_PlaceListHandlersOnly)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_MapClickHandlersOnly(benchmark::State& state)
{
    TWindow& w = Window();
    bool other = false;
    for (auto _ : state) {
        other = !other;
        w.ClickMap(other ? QPoint(190, 40) : QPoint(160, 31));
    }
    QApplication::processEvents();
}
BENCHMARK(BM_MapClickHandlersOnly)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// One step of a drag over the map with the button held.
void BM_MapDragStepHandlersOnly(benchmark::State& state)
{
    TWindow& w = Window();
    SendMouse(w.form->map, QEvent::MouseButtonPress, {100, 40});
    int x = 100;
    for (auto _ : state) {
        x = x == 100 ? 101 : 100;
        SendMouse(w.form->map, QEvent::MouseMove, {x, 40});
    }
    SendMouse(w.form->map, QEvent::MouseButtonRelease, {1000, -1000}); // off the map: no click
    QApplication::processEvents();
}
BENCHMARK(BM_MapDragStepHandlersOnly)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The handlers of a zone from its list, and of summer time ticked and unticked.
void BM_ZoneListHandlersOnly(benchmark::State& state)
{
    TWindow& w = Window();
    bool other = false;
    for (auto _ : state) {
        other = !other;
        TWindow::PickRow(w.form->ListBox3, other ? 15 : 13);
    }
    QApplication::processEvents();
}
BENCHMARK(BM_ZoneListHandlersOnly)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_SummerTimeHandlersOnly(benchmark::State& state)
{
    TWindow& w = Window();
    for (auto _ : state)
        w.form->Checksommar->click();
    QApplication::processEvents();
}
BENCHMARK(BM_SummerTimeHandlersOnly)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// One run of the show-moon-phase action for the selected day.
void BM_ShowMoonPhase(benchmark::State& state)
{
    TWindow& w = Window();
    for (auto _ : state)
        w.form->Button1Click();
    QApplication::processEvents();
}
BENCHMARK(BM_ShowMoonPhase)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// --- What the window shows, for comparing two builds ------------------------------------------

void PrintShown(const TWindow& w, const char* step)
{
    TForm1& f = *w.form;
    QString marks;
    for (int d = 1; d <= 31; ++d)
        marks += f.ZKCalendar->Marked(d) ? QLatin1Char('1') : QLatin1Char('0');
    const QString line = QStringLiteral("%1-%2-%3 %4 %5 %6 | %7 %8 %9 | %10 %11 %12 | %13 %14 | slot %15 | %16")
                             .arg(f.ZKCalendar->Year())
                             .arg(f.ZKCalendar->Month())
                             .arg(f.ZKCalendar->Day())
                             .arg(f.latlongdec->Caption(), QString::number(f.State.TimeOffset), QString::fromLatin1(step))
                             .arg(f.uppgang->Caption(), f.nedgang->Caption(), f.hogstupp->Caption())
                             .arg(f.soluppgang->Caption(), f.solnedgang->Caption(), f.solhogstupp->Caption())
                             .arg(f.ManFasVarde->Caption(), f.mandistans->Caption())
                             .arg(f.State.TargetSlot)
                             .arg(marks);
    std::printf("%s\n", line.toUtf8().constData());
}

int DumpShown()
{
    TWindow& w = Window();
    const char* years[] = {"1600", "1752", "1900", "1969", "2000", "2024", "2026", "2100", "2500", "2999"};
    const char* months[] = {"1", "2", "4", "7", "10", "12"};
    const int days[] = {1, 14, 28};
    const char* places[][2] = {{"00°N", "00°E"}, {"59°N", "18°E"}, {"33°S", "151°E"}, {"78°N", "15°E"},
                               {"64°S", "57°W"},  {"19°N", "155°W"}, {"89°N", "179°E"}};
    const int zones[] = {12, 14, 22, 4, 24, 0};
    int step = 0;
    for (const char* year : years) {
        TWindow::PickRow(w.form->ListBox1, year);
        PrintShown(w, "year");
        for (const char* month : months) {
            TWindow::PickRow(w.form->ListBox2, month);
            PrintShown(w, "month");
            for (int day : days) {
                w.ClickDay(day);
                PrintShown(w, "day");
                const auto& place = places[step % 7];
                TWindow::PickRow(w.form->ListLat1, place[0]);
                PrintShown(w, "latitude");
                TWindow::PickRow(w.form->ListLong1, place[1]);
                PrintShown(w, "longitude");
                TWindow::PickRow(w.form->ListBox3, zones[step % 6]);
                PrintShown(w, "zone");
                if (step % 5 == 0) {
                    w.form->Checksommar->click();
                    PrintShown(w, "summer time");
                }
                if (step % 7 == 3) {
                    w.form->Check05->click();
                    PrintShown(w, "half hour");
                }
                if (step % 4 == 1) {
                    w.ClickMap(QPoint(40 + step % 300, 20 + step % 140));
                    PrintShown(w, "map");
                }
                ++step;
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int status = 0;
    if (argc == 2 && std::strcmp(argv[1], "--dump-shown") == 0) {
        status = DumpShown();
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    Window().form.reset();
    return status;
}
