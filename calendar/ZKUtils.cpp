// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Date helpers of the month calendar.
#include "ZKUtils.h"

#include <cmath>

namespace ZKUtils {

int DaysOfMonth(int Year, int Month)
{
    return DateUtils::DaysInAMonth(Year, Month);
}

namespace {

// Whole days from 00:00 of 1 January of the year of Date to Date; false when undecodable.
bool DaysIntoYear(TDateTime Date, int& Days)
{
    int Y = 0, M = 0, D = 0;
    TDateTime NewYear = 0;
    if (!DateUtils::TryDecodeDate(Date, Y, M, D) || !DateUtils::TryEncodeDate(Y, 1, 1, NewYear))
        return false;
    Days = static_cast<int>(std::floor(Date - NewYear));
    return true;
}

} // namespace

int DayOfYear(TDateTime Date)
{
    int Days = 0;
    if (!DaysIntoYear(Date, Days))
        return 0;
    return Days + 1;
}

std::uint8_t WeekOfYear(TDateTime Date)
{
    // The Thursday of the Monday-based week of Date decides the year; the time of day carries over.
    const int SinceMonday = (DateUtils::DayOfWeek(Date) - FirstWeekDay + 7) % 7;
    const TDateTime Thursday = Date - SinceMonday + 7 - FirstWeekDate;
    int Days = 0;
    if (!DaysIntoYear(Thursday, Days))
        return 0;
    return static_cast<std::uint8_t>(Days / 7 + 1);
}

} // namespace ZKUtils
