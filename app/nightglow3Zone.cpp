// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Time zone: the offset of the shown times from the zone list, summer time and the extra half hour.
#include "nightglow3Unit.h"

#include "ListRows.h"
#include "TCheckBox.h"
#include "TListBox.h"
#include "ZKCal.h"

void TForm1::ComputeTimeOffset()
{
    int row = ListBox3->ItemIndex();
    if (row < 0) { // only a hand-edited settings file leaves the list without a zone
        row = ListRows::UniversalTimeRow;
        ListBox3->SetItemIndex(row);
    }
    // The summer hour and the half hour come from their lines, which the check handlers write
    // before they get here. Each counts exactly when its line holds the text its ticked box
    // writes, so the offset is always the one the boxes show, and no line value takes part in
    // the arithmetic.
    const bool summer = ListRows::SummerTimeTicked(Memospara.Line(TMainSettings::SummerTime));
    const bool halfHour = ListRows::HalfHourTicked(Memospara.Line(TMainSettings::HalfHour));
    State.TimeOffset = ListRows::TimeOffset(row, summer, halfHour);
    Memospara.SetLine(TMainSettings::WholeHourOffset, QByteArray::number(ListRows::WholeHoursOf(State.TimeOffset)));
    Memospara.SetLine(TMainSettings::TimeZoneIndex, QByteArray::number(row));
}

void TForm1::ListBox3Click(QObject*)
{
    ComputeTimeOffset();
    ZKCalendar->UpdateCalendar(State.TimeOffset);
    if (State.StartupDone == 1)
        CalendarChange();
}

void TForm1::ChecksommarClick(QObject*)
{
    Memospara.SetLine(TMainSettings::SummerTime, ListRows::SummerTimeLine(Checksommar->Checked()));
    ListBox3Click();
}

void TForm1::Check05Click(QObject*)
{
    Memospara.SetLine(TMainSettings::HalfHour, ListRows::HalfHourLine(Check05->Checked()));
    ListBox3Click();
}
