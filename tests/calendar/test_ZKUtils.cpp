// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar's date helpers: days of a month, day of the year, ISO week number.
#include "ZKUtils.h"

#include <QDate>
#include <gtest/gtest.h>
#include <limits>

using DateUtils::EncodeDate;

namespace {

// Checks three helpers against hand-worked tables, and the week number also against Qt day by day.
// Each case is encoded to a fractional day count, then asked for again with a time of day added,
// since the clock must not change the answer. Values that cannot be decoded must yield 0, which is
// no valid day or week number.
TEST(ZKUtilsDaysOfMonth, TableWithGregorianLeapFebruary)
{
    const struct {
        int Year, Month, Days;
    } Cases[] = {
        {2009, 1, 31}, {2009, 2, 28}, {2008, 2, 29}, {1900, 2, 28}, {2000, 2, 29}, {2009, 4, 30},
        {2009, 6, 30}, {2009, 9, 30}, {2009, 11, 30}, {2009, 12, 31}, {2009, 7, 31}, {2009, 8, 31},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ZKUtils::DaysOfMonth(C.Year, C.Month), C.Days) << C.Year << "-" << C.Month;
}

TEST(ZKUtilsDayOfYear, CountsFromFirstJanuary)
{
    // In 2008, 1 March is 31 + 29 + 1 = 61, one more than in 2009.
    const struct {
        int Y, M, D, N;
    } Cases[] = {
        {2009, 1, 1, 1}, {2008, 3, 1, 61}, {2009, 3, 1, 60}, {2008, 12, 31, 366}, {2009, 12, 31, 365},
        {2008, 3, 20, 80}, {2009, 12, 21, 355}, {1, 1, 1, 1}, {1899, 12, 29, 363},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << "-" << C.D);
        const double V = EncodeDate(C.Y, C.M, C.D);
        EXPECT_EQ(ZKUtils::DayOfYear(V), C.N);
        // For 1899-12-29, just before day zero, truncating toward zero instead of rounding down
        // would give the next day.
        EXPECT_EQ(ZKUtils::DayOfYear(V + 0.999), C.N);
    }
    EXPECT_EQ(ZKUtils::DayOfYear(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(ZKUtils::DayOfYear(DateUtils::MaxDateTime + 5), 0);
}

TEST(ZKUtilsWeekOfYear, MondayAndFourthJanuaryRule)
{
    // 2010-01-03 is a Sunday, so it still belongs to week 53 of 2009; 2008-12-29 is a Monday and
    // opens week 1 of 2009.
    const struct {
        int Y, M, D, Week;
    } Cases[] = {
        {2008, 12, 29, 1}, {2010, 1, 3, 53}, {2008, 1, 1, 1}, {2009, 12, 31, 53}, {2005, 1, 1, 53},
        {2012, 1, 1, 52},  {2012, 1, 2, 1},  {2004, 12, 31, 53}, {2015, 6, 15, 25},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << "-" << C.D);
        const double V = EncodeDate(C.Y, C.M, C.D);
        EXPECT_EQ(ZKUtils::WeekOfYear(V), C.Week);
        EXPECT_EQ(ZKUtils::WeekOfYear(V + 0.5), C.Week);
    }
}

TEST(ZKUtilsWeekOfYear, AgreesWithQtOverFourCenturies)
{
    int Mismatches = 0;
    // Gregorian weekdays repeat after 400 years, so this range meets every combination of leap
    // year and first weekday.
    for (QDate Day(1900, 1, 1); Day <= QDate(2300, 12, 31); Day = Day.addDays(1)) {
        const double V = EncodeDate(Day.year(), Day.month(), Day.day());
        if (ZKUtils::WeekOfYear(V) != Day.weekNumber())
            ++Mismatches;
    }
    EXPECT_EQ(Mismatches, 0);
}

TEST(ZKUtilsWeekOfYear, UndecodableGivesZero)
{
    EXPECT_EQ(ZKUtils::WeekOfYear(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(ZKUtils::WeekOfYear(DateUtils::MaxDateTime + 10), 0);
}

} // namespace
