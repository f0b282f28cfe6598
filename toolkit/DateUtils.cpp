// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime's date functions on the proleptic Gregorian calendar.
#include "DateUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace DateUtils {
namespace {

// Days from 1970-01-01 to a civil date, counting in 400-year eras of 146097 days that start on
// 1 March, so that the leap day falls at the end of each counted year.
std::int64_t DaysFromCivil(std::int64_t Y, int M, int D)
{
    // January and February count with the year that began the previous March: 2000-02-29 becomes
    // year 1999, month 11, day 337 + 28 = 365, the last day of that year.
    Y -= M <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted by 399 first to get the floor:
    // -1 gives era -1 and year 399 of it.
    const std::int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
    const std::int64_t YearOfEra = Y - Era * 400;                           // 0..399
    const int MonthFromMarch = M > 2 ? M - 3 : M + 9;                        // 0..11
    // The integer formula gives the days before each month counted from March: 0, 31, 61, 92 and
    // so on.
    const std::int64_t DayOfYear = (153 * MonthFromMarch + 2) / 5 + D - 1;  // 0..365
    const std::int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    // 719468 is the day count from 0000-03-01 to 1970-01-01.
    return Era * 146097 + DayOfEra - 719468;
}

// Inverse of DaysFromCivil. The year is narrowed to int, so Z has to be range-checked by the
// caller.
void CivilFromDays(std::int64_t Z, int& Y, int& M, int& D)
{
    Z += 719468;
    const std::int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
    const std::int64_t DayOfEra = Z - Era * 146097;                                           // 0..146096
    // Leap days are taken out before dividing by 365. The last term matters only on the era's
    // final day: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const std::int64_t YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const std::int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    const std::int64_t MonthFromMarch = (5 * DayOfYear + 2) / 153;
    D = static_cast<int>(DayOfYear - (153 * MonthFromMarch + 2) / 5 + 1);
    M = static_cast<int>(MonthFromMarch < 10 ? MonthFromMarch + 3 : MonthFromMarch - 9);
    Y = static_cast<int>(YearOfEra + Era * 400 + (M <= 2 ? 1 : 0));
}

// This is -25569. Subtracting it turns days since 1970 into a TDateTime, adding it goes back.
const std::int64_t EpochDays = DaysFromCivil(1899, 12, 30);

// The upper bound is exclusive and one day past MaxDateTime, so 2958465.75, a time on the last
// day, still passes.
bool InRange(TDateTime DT)
{
    // The comparisons are false for NaN, so NaN is out of range as well.
    return DT >= MinDateTime && DT < MaxDateTime + 1.0;
}

} // namespace

bool IsLeapYear(int Year)
{
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int DaysInAMonth(int Year, int Month)
{
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the table index below within bounds.
    if (Month < 1 || Month > 12)
        return 0;
    return Days[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

bool IsValidDate(int Year, int Month, int Day)
{
    return Year >= MinYear && Year <= MaxYear && Month >= 1 && Month <= 12 && Day >= 1 &&
           Day <= DaysInAMonth(Year, Month);
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result)
{
    if (!IsValidDate(Year, Month, Day))
        return false;
    Result = static_cast<TDateTime>(DaysFromCivil(Year, Month, Day) - EpochDays);
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
    TDateTime Result = 0;
    if (!TryEncodeDate(Year, Month, Day, Result))
        throw EDateError("Invalid argument to date encode");
    return Result;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result)
{
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
        return false;
    // Milliseconds are summed first and divided once, so only the division rounds: 18:00 is
    // 64800000 / 86400000 = 0.75.
    Result = ((Hour * 3600 + Min * 60 + Sec) * 1000.0 + MSec) / 86400000.0;
    return true;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
    TDateTime Result = 0;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, Result))
        throw EDateError("Invalid argument to time encode");
    return Result;
}

bool TryDecodeDate(TDateTime DT, int& Year, int& Month, int& Day)
{
    if (!InRange(DT))
        return false;
    // Floor rather than a plain cast, which would truncate: -1.25 belongs to day -2, 1899-12-28.
    // The range check above keeps the conversion to an integer defined.
    CivilFromDays(static_cast<std::int64_t>(std::floor(DT)) + EpochDays, Year, Month, Day);
    return true;
}

void DecodeDate(TDateTime DT, int& Year, int& Month, int& Day)
{
    if (!TryDecodeDate(DT, Year, Month, Day))
        throw EDateError("Invalid date value");
}

void DecodeTime(TDateTime DT, int& Hour, int& Min, int& Sec, int& MSec)
{
    if (!InRange(DT))
        throw EDateError("Invalid date value");
    long long Ms = std::llround((DT - std::floor(DT)) * 86400000.0);
    // Carrying into the next day instead would contradict DecodeDate, which takes the day from the
    // floor.
    if (Ms >= 86400000)
        Ms = 86400000 - 1;
    Hour = static_cast<int>(Ms / 3600000);
    Min = static_cast<int>(Ms / 60000 % 60);
    Sec = static_cast<int>(Ms / 1000 % 60);
    MSec = static_cast<int>(Ms % 1000);
}

TDateTime DateOf(TDateTime DT)
{
    return std::floor(DT);
}

TDateTime TimeOf(TDateTime DT)
{
    return DT - std::floor(DT);
}

bool IsSameDay(TDateTime A, TDateTime B)
{
    // With truncation, -0.5 and 0.5 would both land on day 0.
    return std::floor(A) == std::floor(B);
}

int DayOfWeek(TDateTime DT)
{
    if (!InRange(DT))
        return 0;
    // 1899-12-30, day 0, was a Saturday.
    const long long Day = static_cast<long long>(std::floor(DT));
    // The remainder of a negative number is negative, hence the second + 7: day -7 gives -1, then
    // 6, and so 7, Saturday, like day 0.
    const long long Mod = ((Day + 6) % 7 + 7) % 7;
    return static_cast<int>(Mod) + 1;
}

namespace {

TClockSource ClockSource = nullptr;

} // namespace

TClockReading SystemClock()
{
    timespec Stamp{};
    clock_gettime(CLOCK_REALTIME, &Stamp);
    return {static_cast<std::int64_t>(Stamp.tv_sec), static_cast<std::int32_t>(Stamp.tv_nsec)};
}

TClockSource SetClockSource(TClockSource Source)
{
    // Passing the returned source back in restores the earlier clock.
    const TClockSource Previous = ClockSource;
    ClockSource = Source;
    return Previous;
}

TDateTime Now()
{
    // Date and time come from this single reading, so they cannot straddle midnight.
    const TClockReading Reading = ClockSource ? ClockSource() : SystemClock();
    const std::time_t Seconds = static_cast<std::time_t>(Reading.Seconds);
    std::tm Local{};
    // A time the C library cannot break down (its year beyond an int) lies outside the range
    // anyway; so does a year it can but the range does not hold.
    if (localtime_r(&Seconds, &Local) == nullptr)
        return Reading.Seconds < 0 ? MinDateTime : MaxDateTime + EncodeTime(23, 59, 59, 999);
    const long long Year = static_cast<long long>(Local.tm_year) + 1900;
    if (Year < MinYear)
        return MinDateTime;
    if (Year > MaxYear)
        return MaxDateTime + EncodeTime(23, 59, 59, 999);
    // The year checks above keep EncodeDate from throwing here; tm_mon counts from 0.
    const TDateTime Day = EncodeDate(static_cast<int>(Year), Local.tm_mon + 1, Local.tm_mday);
    // tm_sec may be 60 in a leap second; clamp so the time stays inside the day.
    const int Sec = Local.tm_sec > 59 ? 59 : Local.tm_sec;
    // A source may report nanoseconds outside its second; unclamped, EncodeTime would throw.
    const int Millis = std::clamp(Reading.Nanoseconds / 1000000, 0, 999);
    return Day + EncodeTime(Local.tm_hour, Local.tm_min, Sec, Millis);
}

TDateTime Today()
{
    // Today() and TimeNow() each read the clock anew. A caller needing a matching pair should
    // split one Now() with DateOf and TimeOf.
    return DateOf(Now());
}

TDateTime TimeNow()
{
    return TimeOf(Now());
}

} // namespace DateUtils
