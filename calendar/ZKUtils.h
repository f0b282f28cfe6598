// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Small date helpers of the month calendar: days of a month, day of the year, week number.
// Plain C++, no Qt.
#pragma once

#include "DateUtils.h"

#include <cstdint>

namespace ZKUtils {

// The week rule of WeekOfYear, fixed whatever the calendar's first column: weeks start on Monday
// (2 in the weekday numbering 1 = Sunday ... 7 = Saturday) and 4 January always lies in week 1.
inline constexpr int FirstWeekDay = 2;
inline constexpr int FirstWeekDate = 4;

// Days of Month (1..12) in Year, with 29 February in a Gregorian leap year; 0 outside 1..12.
int DaysOfMonth(int Year, int Month);

// 1 for 1 January ... 365 or 366; 0 when Date cannot be decoded.
int DayOfYear(TDateTime Date);

// Week number 1..53 by ISO 8601; 0 when Date (or the Thursday of its week) cannot be decoded.
std::uint8_t WeekOfYear(TDateTime Date);

} // namespace ZKUtils
