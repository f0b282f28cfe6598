// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and settings: the two start-up phases, the settings file and the Save action.
#include "nightglow3Unit.h"

#include "ExpectedFailures.h"
#include "ListRows.h"
#include "Lunation.h"
#include "TCheckBox.h"
#include "ZKCal.h"
#include "TImage.h"
#include "TListBox.h"
#include "TRadioGroup.h"
#include "TTimer.h"

void TForm1::FormCreate(QObject*)
{
    State.MapPointed = false;
    State.StartupDone = 0;
    State.MinimizePending = 0;

    if (!Memospara.Load())
        ShowMessage(QStringLiteral("An error occurred while loading preferences"));

    // A line that names no row of its list (a hand-edited file, or the built-in "-18" of the
    // longitude) takes its built-in row where that is one, else a neutral row; the later steps
    // write the rows back, so the lines and the lists agree from here on.
    using namespace ListRows;
    ListLat1->SetItemIndex(Memospara.UsableRow(TMainSettings::LatDegreeIndex, LatitudeRowCount, EquatorNorthRow));
    ListLong1->SetItemIndex(
        Memospara.UsableRow(TMainSettings::LongDegreeIndex, LongitudeRowCount, GreenwichEastRow));
    ListLat2->SetItemIndex(Memospara.UsableRow(TMainSettings::LatFractionIndex, HundredthsRowCount, 0));
    ListLong2->SetItemIndex(Memospara.UsableRow(TMainSettings::LongFractionIndex, HundredthsRowCount, 0));

    ListBox3->SetItemIndex(Memospara.UsableRow(TMainSettings::TimeZoneIndex, ZoneRowCount, UniversalTimeRow));

    // Each box that this turns on runs its click handler at once. A step that fails in an expected
    // way must not keep the program from starting.
    const bool summer = SummerTimeTicked(Memospara.Line(TMainSettings::SummerTime));
    const bool fish = Memospara.Line(TMainSettings::ShowFishDays) == "1";
    const bool halfHour = HalfHourTicked(Memospara.Line(TMainSettings::HalfHour));
    const bool minimized = Memospara.Line(TMainSettings::StartProgramMinimized) == "1";
    ExpectedFailures::Run([&] { Checksommar->SetChecked(summer); });
    ExpectedFailures::Run([&] { Checkfiske->SetChecked(fish); });
    ExpectedFailures::Run([&] { Check05->SetChecked(halfHour); });
    ExpectedFailures::Run([&] { CheckStart->SetChecked(minimized); });
    if (minimized)
        State.MinimizePending = 1;

    // From here on the zone lines say what the zone list and the two boxes show, and TimeOffset
    // is their sum: a hand-edited summer-time or half-hour line that ticks no box ("2", "0.50")
    // or a whole-hour line that disagrees with the zone would otherwise shift every shown time
    // against the controls. A file the window wrote itself already holds these texts.
    Memospara.SetLine(TMainSettings::SummerTime, SummerTimeLine(Checksommar->Checked()));
    Memospara.SetLine(TMainSettings::HalfHour, HalfHourLine(Check05->Checked()));
    ComputeTimeOffset();

    ExpectedFailures::Run([&] {
        ZKCalendar->SetStartOfWeek(Memospara.Line(TMainSettings::WeekStart) == "0" ? dowSunday : dowMonday);
    });

    State.HiddenInTray = 0;

    for (int slot = Lunation::FirstSlot; slot <= Lunation::LastSlot; ++slot) {
        const Lunation::TPhaseSlot& entry = Lunation::PhaseSlot(slot);
        State.PhaseSlots[static_cast<std::size_t>(slot)] = {MoonPicture(entry.Picture), PhaseIcon(entry.Icon)};
    }
    State.ShownSlot = 1;
    for (int slot = Lunation::FirstSlot; slot <= Lunation::LastSlot; ++slot)
        State.PhaseSlots[static_cast<std::size_t>(slot)].Picture->hide();

    ExpectedFailures::Run([&] { Button1Click(this); });
    ExpectedFailures::Run([&] { ListLat1Click(this); });

    if (Memospara.Line(TMainSettings::CoordinateFormat) == "1") {
        RadioGroup1->SetItemIndex(1);
        ExpectedFailures::Run([&] { RadioGroup1Click(this); });
    }

    // The calendar was set up without its day data, and every step above changed the offset, the
    // place or the week and would have computed them again: they are computed here, once, for what
    // the start-up has settled on, before anything is drawn. The labels that show them are filled
    // from them again (the steps above wrote them from data not yet computed).
    ExpectedFailures::Run([&] {
        ZKCalendar->SetCalendarOptions(ZKCalendar->CalendarOptions() + coCalcAstroData);
        ZKCalendar->UpdateCalendar(State.TimeOffset);
        ShowMoonValues();
        ShowDayTimes();
    });

    Timer4->SetEnabled(true);
}

void TForm1::Timer4Timer(QObject*)
{
    // The place marker blinks: hidden for three seconds, shown for one.
    if (!prick->isHidden()) {
        prick->hide();
        Timer4->SetInterval(3000);
    } else {
        prick->show();
        Timer4->SetInterval(1000);
    }

    if (State.MinimizePending == 1) {
        State.MinimizePending = 0;
        Timer1->SetEnabled(true);
        // At login the panel may come up after the program: wait for its notification area a while
        // before minimizing instead.
        if (!TrayPresent())
            StartWaitingForTray(TWaitEnd::Minimize);
        Button2Click(this);
    }

    if (State.StartupDone == 0) {
        State.StartupDone = 1;
        CalendarChange(this);
    }
    UpdateBlinking();
}

void TForm1::UpdateBlinking()
{
    // The first tick completes the start-up whatever the window's state. After it, a marker that
    // nobody can see need not blink: the timer rests while the window is hidden or minimized, so
    // the program sleeps in the notification area, and starts again where it left off (the same
    // interval, so the marker keeps its 1 s on, 3 s off) when the window comes back.
    if (State.StartupDone == 0 || FClosing)
        return;
    Timer4->SetEnabled(isVisible() && !isMinimized());
}

void TForm1::ButtonSparaClick(QObject*)
{
    if (Memospara.Save())
        ShowMessage(QStringLiteral("Settings saved"));
    else
        ShowMessage(QStringLiteral("An error occurred during saving settings"));
}

void TForm1::CheckStartClick(QObject*)
{
    Memospara.SetLine(TMainSettings::StartProgramMinimized, CheckStart->Checked() ? "1" : "0");
}
