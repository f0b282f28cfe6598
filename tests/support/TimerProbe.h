// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A look at a running timer's period without sleeping through it: whether a period was kept or
// restarted shows in the time it has left.
#pragma once

#include "TTimer.h"

#include <QElapsedTimer>

// Spins (no sleep, no events handled) until the running timer has used at least `used` ms of its
// period, and gives the time it has left then; -1 when it is not running or a second went by first.
inline int TimeLeftAfter(const TTimer& timer, int used = 2)
{
    QElapsedTimer clock;
    clock.start();
    while (timer.Running() && timer.RemainingTime() > timer.Interval() - used) {
        if (clock.elapsed() > 1000)
            return -1;
    }
    return timer.Running() ? timer.RemainingTime() : -1;
}
