// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the calendar's tests: an event log, and key presses and clicks on a
// control given by reference.
#pragma once

#include "UserInput.h"
#include "ZKCal.h"

#include <string>

// Letters in the order the events fired: B before-change, C change, M month change,
// Y year change, K click.
struct TEventLog {
    std::string Text;
    void Attach(TZKCalendar& Cal)
    {
        Cal.OnBeforeChange = [this](QObject*) { Text += 'B'; };
        Cal.OnChange = [this](QObject*) { Text += 'C'; };
        Cal.OnMonthChange = [this](QObject*) { Text += 'M'; };
        Cal.OnYearChange = [this](QObject*) { Text += 'Y'; };
        Cal.OnClick = [this](QObject*) { Text += 'K'; };
    }
};

inline void PressKey(QWidget& Target, int Key) { PressKey(&Target, Key); }
inline void ClickAt(QWidget& Target, const QPoint& Point) { ClickAt(&Target, Point); }

// The rectangle of the cell that shows Day in the calendar's month.
inline QRect DayRect(const TZKCalendar& Cal, int Day)
{
    int C = 0, R = 0;
    TZKCalendar::CellOfDay(Day, Cal.MonthOffset(), C, R);
    return Cal.CellRect(C, R);
}

// Selects Y-M-D at noon and forgets the events that caused.
inline void Select(TZKCalendar& Cal, int Y, int M, int D)
{
    Cal.SetDate(DateUtils::EncodeDate(Y, M, D) + 0.5);
}
