// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Calendar dates and clock texts for the engine tests, written independently of the engine.
#pragma once

#include "TimeFunc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>

namespace EngineTest {

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's days_from_civil).
inline long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

inline void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

constexpr long long UnixEpochDateTime = 25569; // 1970-01-01 as a day count from 1899-12-30

// A linear TDateTime of a calendar date and clock time (Universal Time in the engine).
inline TDateTime MakeDT(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, double s = 0)
{
    return static_cast<double>(DaysFromCivil(y, mo, d) + UnixEpochDateTime) + (h * 3600 + mi * 60 + s) / 86400.0;
}

// "YYYY-MM-DD hh:mm:ss" of whole seconds counted from 1899-12-30 00:00.
inline std::string FormatSeconds(long long totalSeconds)
{
    long long days = totalSeconds / 86400;
    long long rest = totalSeconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    long long y;
    unsigned m, d;
    CivilFromDays(days - UnixEpochDateTime, y, m, d);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld", y, m, d, rest / 3600, rest / 60 % 60,
                  rest % 60);
    return buf;
}

// The instant as the window shows it: rounded to the millisecond, the milliseconds dropped.
inline std::string ShownTime(TDateTime DT)
{
    const long long ms = std::llround(DT * 86400000.0);
    const long long s = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return FormatSeconds(s);
}

// The instant rounded to the nearest second.
inline std::string RoundedTime(TDateTime DT)
{
    return FormatSeconds(std::llround(DT * 86400.0));
}

// Sets the process's time zone for one test and puts the previous one back afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ")) {
            had_ = true;
            old_ = old;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

} // namespace EngineTest
