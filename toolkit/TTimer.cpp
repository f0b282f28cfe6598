// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TTimer.h"

#include <algorithm>

// Ticks come from Qt's event loop through FTimer or from a manual clock's Advance, and both end in
// DoTimer. Changed settings go through UpdateTimer, which drops the pending tick and starts a full
// period. Timer and clock point at each other, so whichever is destroyed first detaches itself
// from the other.
TManualClock::~TManualClock()
{
    for (TTimer* timer : FTimers) {
        // Cleared directly, since SetClock would erase from the list being walked; an enabled
        // timer then carries on with FTimer.
        timer->FClock = nullptr;
        timer->FDue = -1;
        timer->UpdateTimer();
    }
}

void TManualClock::Advance(std::int64_t milliseconds)
{
    const std::int64_t end = FNow + std::max<std::int64_t>(milliseconds, 0);
    for (;;) {
        // The earliest tick due by the end; a handler may start, stop or drop any timer.
        TTimer* next = nullptr;
        for (TTimer* timer : FTimers)
            if (timer->FDue >= 0 && timer->FDue <= end && (!next || timer->FDue < next->FDue))
                next = timer;
        if (!next)
            break;
        FNow = next->FDue;
        // Set before the handler runs, so that its own changes to the timer stand. With interval
        // 10, Advance(25) from 0 ticks at 10 and 20 and leaves 30 due.
        next->FDue = FNow + next->FInterval;
        next->DoTimer();
    }
    FNow = end;
}

TTimer::TTimer(QObject* parent)
    : QObject(parent)
{
    FTimer.setTimerType(Qt::CoarseTimer);
    connect(&FTimer, &QTimer::timeout, this, [this] { DoTimer(); });
}

TTimer::~TTimer()
{
    SetClock(nullptr);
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
    UpdateTimer();
}

bool TTimer::Running() const
{
    return FClock ? FDue >= 0 : FTimer.isActive();
}

int TTimer::RemainingTime() const
{
    if (FClock)
        return FDue < 0 ? -1 : static_cast<int>(FDue - FClock->Now());
    // QTimer also gives -1 when inactive.
    return FTimer.remainingTime();
}

void TTimer::SetClock(TManualClock* clock)
{
    if (clock == FClock)
        return;
    if (FClock) {
        auto& timers = FClock->FTimers;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }
    FClock = clock;
    if (FClock)
        FClock->FTimers.push_back(this);
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    FTimer.stop();
    FDue = -1;
    // A zero interval means no ticks here, whereas QTimer would fire continuously.
    if (!FEnabled || FInterval <= 0)
        return;
    if (FClock)
        FDue = FClock->Now() + FInterval;
    else
        FTimer.start(FInterval);
}

void TTimer::DoTimer()
{
    if (OnTimer)
        OnTimer(this);
}
