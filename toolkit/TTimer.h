// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A message timer that behaves the way the window's handlers expect of one.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Enabling a timer that already runs keeps its period (QTimer::start would restart it);
// a changed interval takes effect at once, restarting a running timer with the new period.
// The timer is created disabled with an interval of 1000 ms.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);

    int Interval() const { return FInterval; }
    void SetInterval(int milliseconds);

    // A coarse timer (the default) may tick up to 5 % late, so that the system can gather
    // wake-ups; a precise one ticks on time, for a deadline the user can see.
    bool Precise() const { return FTimer.timerType() == Qt::PreciseTimer; }
    void SetPrecise(bool value);

    // True while a tick is due: enabled with a non-zero interval.
    bool Running() const { return FTimer.isActive(); }
    // Milliseconds until the next tick, -1 when none is due.
    int RemainingTime() const { return FTimer.remainingTime(); }

    std::function<void(QObject* Sender)> OnTimer;

protected:
    virtual void DoTimer();

private:
    void UpdateTimer();

    QTimer FTimer;
    bool FEnabled = false;
    int FInterval = 1000;
};
