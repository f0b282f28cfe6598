// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A clock the tests set by hand, read by the program in place of the system's clock.
#pragma once

#include "DateUtils.h"

#include <cstdint>
#include <ctime>

namespace TestClock {

// What the clock reads while it is installed: whole seconds since 1970-01-01 00:00 UTC.
inline std::int64_t ClockSeconds = 0;
inline DateUtils::TClockReading Reading() { return {ClockSeconds, 0}; }

// The local clock's seconds at a date and time of day (mktime: the machine's zone, as the
// program's own clock reading goes through).
inline std::int64_t LocalSeconds(int Year, int Month, int Day, int Hour, int Minute)
{
    std::tm T{};
    T.tm_year = Year - 1900;
    T.tm_mon = Month - 1;
    T.tm_mday = Day;
    T.tm_hour = Hour;
    T.tm_min = Minute;
    T.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&T));
}

// The clock above, read by the program for the lifetime of this object.
class TInstalled {
public:
    explicit TInstalled(std::int64_t Seconds) : FPrevious(DateUtils::SetClockSource(Reading))
    {
        ClockSeconds = Seconds;
    }
    ~TInstalled() { DateUtils::SetClockSource(FPrevious); }
    TInstalled(const TInstalled&) = delete;
    TInstalled& operator=(const TInstalled&) = delete;

private:
    DateUtils::TClockSource FPrevious;
};

} // namespace TestClock
