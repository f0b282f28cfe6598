// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TTimer.h"

// Passes each QTimer timeout through the virtual DoTimer to OnTimer, while setters that change
// something restart the timer through UpdateTimer.
TTimer::TTimer(QObject* parent)
    : QObject(parent)
{
    FTimer.setTimerType(Qt::CoarseTimer);
    connect(&FTimer, &QTimer::timeout, this, [this] { DoTimer(); });
}

void TTimer::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(int milliseconds)
{
    // Clamped before the comparison, so -5 on an interval of 0 changes nothing.
    if (milliseconds < 0)
        milliseconds = 0;
    if (milliseconds == FInterval)
        return;
    FInterval = milliseconds;
    UpdateTimer();
}

void TTimer::SetPrecise(bool value)
{
    if (value == Precise())
        return;
    FTimer.setTimerType(value ? Qt::PreciseTimer : Qt::CoarseTimer);
    // Restarting applies the new type to a running timer, and its current period begins again.
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    FTimer.stop();
    // QTimer would fire a zero interval on every event loop pass; here zero means no ticks, though
    // Enabled() stays true.
    if (FEnabled && FInterval > 0)
        FTimer.start(FInterval);
}

void TTimer::DoTimer()
{
    if (OnTimer)
        OnTimer(this);
}
