// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime's date functions: TDateTime encoding and decoding, weekday, leap year, the clock.
// Plain C++, no Qt.
//
// A TDateTime is a linear count of days since 1899-12-30 00:00, negative before it. The day of a
// value is its floor and the time of day is the value minus that floor, also below zero: -1.25 is
// 1899-12-28 18:00. Dates run from 0001-01-01 to 9999-12-31 of the proleptic Gregorian calendar.
#pragma once

#include "TDateTime.h"

#include <cstdint>
#include <stdexcept>

namespace DateUtils {

// Raised by the encoding and decoding functions for a date or time that does not exist or lies
// outside 0001-01-01 ... 9999-12-31 (also for NaN and infinities).
class EDateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int MinYear = 1;
inline constexpr int MaxYear = 9999;

// Day values of the first and the last day of the range (0001-01-01 and 9999-12-31).
inline constexpr double MinDateTime = -693593.0;
inline constexpr double MaxDateTime = 2958465.0;

// Gregorian leap year.
bool IsLeapYear(int Year);
// Days of Month (1..12) in Year; 0 for a month outside 1..12.
int DaysInAMonth(int Year, int Month);
// True when Year, Month, Day form a date of the range.
bool IsValidDate(int Year, int Month, int Day);

// The day value of a date (its time of day 00:00). The Try form returns false and leaves Result
// untouched for an impossible date; EncodeDate throws EDateError.
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result);
TDateTime EncodeDate(int Year, int Month, int Day);

// A time of day as a fraction of a day: Hour 0..23, Min 0..59, Sec 0..59, MSec 0..999.
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);

// Year, month and day of the day of DT. The Try form returns false and leaves the outputs untouched
// when DT lies outside the range or is not a number; DecodeDate throws EDateError.
bool TryDecodeDate(TDateTime DT, int& Year, int& Month, int& Day);
void DecodeDate(TDateTime DT, int& Year, int& Month, int& Day);

// Time of day of DT, rounded to the millisecond (a value that rounds up to 24:00 gives 23:59:59.999).
// Throws EDateError for a value outside the range.
void DecodeTime(TDateTime DT, int& Hour, int& Min, int& Sec, int& MSec);

// 00:00 of the day of DT, and the time of day of DT in [0, 1).
TDateTime DateOf(TDateTime DT);
TDateTime TimeOf(TDateTime DT);

// True when both values fall on the same day.
bool IsSameDay(TDateTime A, TDateTime B);

// Weekday of the day of DT: 1 = Sunday ... 7 = Saturday; 0 for a value outside the range.
int DayOfWeek(TDateTime DT);

// One reading of a clock: whole seconds since 1970-01-01 00:00 UTC (negative before it) and the
// nanoseconds into that second, 0 ... 999999999.
struct TClockReading {
    std::int64_t Seconds = 0;
    std::int32_t Nanoseconds = 0;
};
using TClockSource = TClockReading (*)();

// The system's real-time clock. Its 64-bit seconds hold every year of the range, unlike a 64-bit
// count of nanoseconds, which ends before 1678 and after 2262.
TClockReading SystemClock();
// Makes the local clock below read Source instead of the system's clock (null: the system's
// clock again) and returns the source it replaces. The reading still goes through the local
// time zone.
TClockSource SetClockSource(TClockSource Source);

// The local clock: date and time, the date alone, the time of day alone. A reading outside the
// range gives its first or last day.
TDateTime Now();
TDateTime Today();
TDateTime TimeNow();

} // namespace DateUtils
