// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A message timer that behaves the way the window's handlers expect of one.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class TTimer;

// A clock that only moves when told to, for timers whose time a test sets: each timer given this
// clock ticks when Advance passes its due time, never by the system's clock.
class TManualClock {
public:
    TManualClock() = default;
    TManualClock(const TManualClock&) = delete;
    TManualClock& operator=(const TManualClock&) = delete;
    ~TManualClock();

    // Milliseconds since the clock was made.
    std::int64_t Now() const { return FNow; }
    // Moves the clock on by that many milliseconds; every tick that falls due on the way runs, in
    // the order they fall due, with Now() at its due time.
    void Advance(std::int64_t milliseconds);

private:
    friend class TTimer;
    std::int64_t FNow = 0;
    std::vector<TTimer*> FTimers;
};

// Enabling a timer that already runs keeps its period (QTimer::start would restart it);
// a changed interval takes effect at once, restarting a running timer with the new period.
// The timer is created disabled with an interval of 1000 ms.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);

    int Interval() const { return FInterval; }
    void SetInterval(int milliseconds);

    // A coarse timer (the default) may tick up to 5 % late, so that the system can gather
    // wake-ups; a precise one ticks on time, for a deadline the user can see.
    bool Precise() const { return FTimer.timerType() == Qt::PreciseTimer; }
    void SetPrecise(bool value);

    // True while a tick is due: enabled with a non-zero interval.
    bool Running() const;
    // Milliseconds until the next tick, -1 when none is due.
    int RemainingTime() const;

    // Counts time on that clock instead of the system's (null: the system's again); a running
    // period starts anew on the new clock.
    void SetClock(TManualClock* clock);
    TManualClock* Clock() const { return FClock; }

    std::function<void(QObject* Sender)> OnTimer;

protected:
    virtual void DoTimer();

private:
    friend class TManualClock;
    void UpdateTimer();

    QTimer FTimer;
    bool FEnabled = false;
    int FInterval = 1000;
    TManualClock* FClock = nullptr;
    // On a manual clock: when the next tick is due, -1 when none is.
    std::int64_t FDue = -1;
};
