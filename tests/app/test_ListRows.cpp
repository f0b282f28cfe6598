// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the window's lists on their own: texts, what each row stands for, the place handed to
// the calendar, minutes and hundredths, the zone offset and the lines of its two boxes.
#include "ListRows.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the ListRows functions against tables written out by hand: the text of a row, the number
// it stands for, and the row a number leads back to. The tests share no state and need no window,
// so their order does not matter. Small Case tables pin the turning points, such as the rows
// around zero degrees, and loops over whole lists check rules that must hold throughout. Deg reads
// the literals as UTF-8, so that the degree sign compares equal to the one in the row texts.
QString Deg(const char* text) { return QString::fromUtf8(text); }

} // namespace

TEST(ListRows, LatitudeRows)
{
    // Degrees count north as positive. The hemisphere has a column of its own because rows 89 and
    // 90 both stand for 0 degrees.
    struct Case {
        int row;
        const char* text;
        int degrees;
        bool south;
    };
    // Up to row 89 the degrees are 89 less the row, from row 90 on they are 90 less the row: row
    // 59 gives 30 and row 170 gives -80.
    const Case cases[] = {
        {0, "89°N", 89, false},  {1, "88°N", 88, false}, {59, "30°N", 30, false}, {88, "01°N", 1, false},
        {89, "00°N", 0, false},  {90, "00°S", 0, true},  {91, "01°S", -1, true},  {170, "80°S", -80, true},
        {179, "89°S", -89, true},
    };
    const QStringList texts = ListRows::LatitudeTexts();
    // An assertion, not an expectation: the loop reads texts up to row 179, so a shorter list must
    // end the test first.
    ASSERT_EQ(texts.size(), 180);
    EXPECT_EQ(ListRows::LatitudeRowCount, 180);
    for (const Case& c : cases) {
        EXPECT_EQ(texts.at(c.row), Deg(c.text)) << "row " << c.row;
        EXPECT_EQ(ListRows::LatitudeText(c.row), Deg(c.text)) << "row " << c.row;
        EXPECT_EQ(ListRows::LatitudeDegreesOfRow(c.row), c.degrees) << "row " << c.row;
        EXPECT_EQ(ListRows::IsSouthRow(c.row), c.south) << "row " << c.row;
    }
    EXPECT_EQ(texts.at(ListRows::EquatorNorthRow), Deg("00°N"));
    EXPECT_EQ(std::set<QString>(texts.begin(), texts.end()).size(), 180u) << "every row reads differently";
}

TEST(ListRows, LongitudeRows)
{
    struct Case {
        int row;
        const char* text;
        int degrees;
        bool east;
    };
    // West is positive here. Rows 0 to 180 stand for 180 less the row, rows from 181 on for 181
    // less the row: row 80 gives 100 and row 199 gives -18, which reads as 18 east.
    const Case cases[] = {
        {0, "180°W", 180, false}, {1, "179°W", 179, false}, {80, "100°W", 100, false}, {175, "05°W", 5, false},
        {180, "00°W", 0, false},  {181, "00°E", 0, true},   {186, "05°E", -5, true},   {199, "18°E", -18, true},
        {281, "100°E", -100, true}, {360, "179°E", -179, true}, {361, "180°E", -180, true},
    };
    const QStringList texts = ListRows::LongitudeTexts();
    ASSERT_EQ(texts.size(), 362);
    EXPECT_EQ(ListRows::LongitudeRowCount, 362);
    for (const Case& c : cases) {
        EXPECT_EQ(texts.at(c.row), Deg(c.text)) << "row " << c.row;
        EXPECT_EQ(ListRows::LongitudeText(c.row), Deg(c.text)) << "row " << c.row;
        EXPECT_EQ(ListRows::LongitudeDegreesOfRow(c.row), c.degrees) << "row " << c.row;
        EXPECT_EQ(ListRows::IsEastRow(c.row), c.east) << "row " << c.row;
    }
    EXPECT_EQ(texts.at(ListRows::GreenwichEastRow), Deg("00°E"));
    EXPECT_EQ(std::set<QString>(texts.begin(), texts.end()).size(), 362u) << "every row reads differently";
}

TEST(ListRows, RowsOfPointedDegrees)
{
    struct Case {
        int degrees, row;
    };
    // The equator takes "00°S" (90), 90°N "89°N" (0); beyond the list its first or last row.
    const Case latitude[] = {{90, 0}, {89, 0}, {30, 59}, {1, 88}, {0, 90}, {-1, 91}, {-89, 179}, {-90, 179}, {91, 0}};
    for (const Case& c : latitude)
        EXPECT_EQ(ListRows::LatitudeRowOfDegrees(c.degrees), c.row) << c.degrees << " degrees north";
    // Greenwich takes "00°E" (181).
    const Case longitude[] = {{180, 0}, {179, 1}, {1, 179}, {0, 181}, {-1, 182}, {-179, 360}, {-180, 361}, {181, 0}, {-200, 361}};
    for (const Case& c : longitude)
        EXPECT_EQ(ListRows::LongitudeRowOfDegrees(c.degrees), c.row) << c.degrees << " degrees west";

    // Every row but "00°N" and "00°W" is the row of its own degrees: the map selects them all.
    for (int row = 0; row < ListRows::LatitudeRowCount; ++row) {
        // Row 89 stands for 0 degrees, and 0 leads to row 90, so the way there and back cannot
        // return to row 89.
        if (row != 89) {
            EXPECT_EQ(ListRows::LatitudeRowOfDegrees(ListRows::LatitudeDegreesOfRow(row)), row) << "row " << row;
        }
    }
    for (int row = 0; row < ListRows::LongitudeRowCount; ++row) {
        if (row != 180) {
            EXPECT_EQ(ListRows::LongitudeRowOfDegrees(ListRows::LongitudeDegreesOfRow(row)), row) << "row " << row;
        }
    }
}

TEST(ListRows, PlaceHandedToTheCalendar)
{
    struct Case {
        int row, hundredths;
        double value;
    };
    // The size is the whole degrees plus the hundredths plus 0.001, and the hemisphere's sign goes
    // on the sum: row 59 with 33 gives 30.331, row 91 with 50 gives -(1 + 0.50 + 0.001) = -1.501.
    // The extra thousandth keeps zero degrees from losing its sign.
    const Case latitude[] = {
        {89, 0, 0.001}, {90, 0, -0.001}, {59, 33, 30.331}, {0, 99, 89.991}, {179, 99, -89.991}, {91, 50, -1.501},
    };
    for (const Case& c : latitude)
        EXPECT_NEAR(ListRows::Latitude(c.row, c.hundredths), c.value, 1e-9) << "row " << c.row << "." << c.hundredths;
    const Case longitude[] = {
        {180, 0, 0.001}, {181, 0, -0.001}, {0, 50, 180.501}, {361, 50, -180.501}, {199, 7, -18.071}, {175, 2, 5.021},
    };
    for (const Case& c : longitude)
        EXPECT_NEAR(ListRows::Longitude(c.row, c.hundredths), c.value, 1e-9) << "row " << c.row << "." << c.hundredths;
    // The hemisphere survives the calendar's single precision at zero degrees.
    EXPECT_GT(static_cast<float>(ListRows::Latitude(89, 0)), 0.0f);
    // The strict comparison matters: a negative zero is not less than zero and would fail here.
    EXPECT_LT(static_cast<float>(ListRows::Latitude(90, 0)), 0.0f);
    EXPECT_GT(static_cast<float>(ListRows::Longitude(180, 0)), 0.0f);
    EXPECT_LT(static_cast<float>(ListRows::Longitude(181, 0)), 0.0f);
}

TEST(ListRows, HundredthsAndMinutes)
{
    const QStringList hundredths = ListRows::HundredthsTexts();
    ASSERT_EQ(hundredths.size(), 100);
    EXPECT_EQ(hundredths.front(), QStringLiteral("00"));
    EXPECT_EQ(hundredths.at(7), QStringLiteral("07"));
    EXPECT_EQ(hundredths.back(), QStringLiteral("99"));
    const QStringList minutes = ListRows::MinuteTexts();
    ASSERT_EQ(minutes.size(), 60);
    EXPECT_EQ(minutes.front(), QStringLiteral("00"));
    EXPECT_EQ(minutes.back(), QStringLiteral("59"));

    // Hundredths of minute 0 … 59 (1.67 per minute, halves to even: 50 gives 83.5, so 84).
    const int ofMinute[60] = {0,  2,  3,  5,  7,  8,  10, 12, 13, 15, 17, 18, 20, 22, 23, 25, 27, 28, 30, 32,
                              33, 35, 37, 38, 40, 42, 43, 45, 47, 48, 50, 52, 53, 55, 57, 58, 60, 62, 63, 65,
                              67, 68, 70, 72, 73, 75, 77, 78, 80, 82, 84, 85, 87, 89, 90, 92, 94, 95, 97, 99};
    // Minute 20 comes to 33.4 and takes row 33, minute 59 comes to 98.53 and takes row 99. The 60
    // expected rows all differ, which is what lets the second check get back the minute it began
    // with.
    for (int minute = 0; minute < 60; ++minute) {
        EXPECT_EQ(ListRows::HundredthsRowOfMinute(minute), ofMinute[minute]) << "minute " << minute;
        EXPECT_EQ(ListRows::MinuteRowOfHundredths(ofMinute[minute]), minute) << "minute " << minute << " comes back";
    }
    struct Case {
        int hundredths, minute;
    };
    // Hundredths that no minute produces, such as 1 or 98, must still land on the nearest minute:
    // 1 is 0.6 of a minute and gives 1, 98 is 58.8 minutes and gives 59. Row 99 stays at 59 and
    // does not reach 60.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {33, 20}, {50, 30}, {98, 59}, {99, 59}};
    for (const Case& c : cases)
        EXPECT_EQ(ListRows::MinuteRowOfHundredths(c.hundredths), c.minute) << "hundredths " << c.hundredths;
}

TEST(ListRows, ZoneRowsReadTheirHours)
{
    const QStringList& texts = ListRows::ZoneTexts();
    ASSERT_EQ(texts.size(), 25);
    EXPECT_EQ(ListRows::ZoneRowCount, 25);
    EXPECT_EQ(ListRows::ZoneHours(0), -12);
    EXPECT_EQ(ListRows::ZoneHours(ListRows::UniversalTimeRow), 0);
    EXPECT_EQ(ListRows::ZoneHours(24), 12);
    EXPECT_EQ(texts.at(ListRows::UniversalTimeRow), QStringLiteral("0   UTC, Britain, Ireland, Portugal, Western Africa "));
    // Each row's text opens with the hours the row stands for ("-12", "0", "+1").
    for (int row = 0; row < texts.size(); ++row) {
        const int hours = ListRows::ZoneHours(row);
        // QString::number writes a minus sign itself but no plus, so only hours above zero get one
        // here; zero stays bare.
        const QString lead = (hours > 0 ? QStringLiteral("+") : QString()) + QString::number(hours);
        EXPECT_EQ(texts.at(row).section(QLatin1Char(' '), 0, 0), lead) << "row " << row;
    }
}

TEST(ListRows, LinesOfTheTwoBoxes)
{
    EXPECT_EQ(ListRows::SummerTimeLine(true), QByteArray("1"));
    EXPECT_EQ(ListRows::SummerTimeLine(false), QByteArray("0"));
    EXPECT_EQ(ListRows::HalfHourLine(true), QByteArray("0.5"));
    EXPECT_EQ(ListRows::HalfHourLine(false), QByteArray("0"));

    struct Case {
        const char* line;
        bool summerTime, halfHour;
    };
    // Only the exact text a ticked box writes ticks it.
    const Case cases[] = {
        {"1", true, false},    {"0.5", false, true},  {"0", false, false},   {"", false, false},
        {"01", false, false},  {" 1", false, false},  {"1 ", false, false},  {"2", false, false},
        {"-1", false, false},  {"0.50", false, false}, {".5", false, false}, {"0.5 ", false, false},
        {"x", false, false},   {"true", false, false},
    };
    for (const Case& c : cases) {
        // Each line is put to both readers, so "1" must not tick the half hour, nor "0.5" summer
        // time. The quotes in the message make stray blanks visible.
        EXPECT_EQ(ListRows::SummerTimeTicked(c.line), c.summerTime) << '"' << c.line << '"';
        EXPECT_EQ(ListRows::HalfHourTicked(c.line), c.halfHour) << '"' << c.line << '"';
    }
}

TEST(ListRows, TimeOffsetOfAZoneRowAndTheBoxes)
{
    struct Case {
        int row;
        bool summerTime, halfHour;
        double offset;
        int wholeHours;
    };
    // The offset is the row less 12, plus 1 for summer time, plus 0.5 for the half hour. The half
    // is added in negative zones too: row 8 with the half gives -4 + 0.5 = -3.5.
    const Case cases[] = {
        {12, false, false, 0.0, 0},   {8, false, true, -3.5, -3},  {8, true, true, -2.5, -2},
        {24, true, true, 13.5, 13},   {0, true, false, -11.0, -11}, {0, false, false, -12.0, -12},
        {11, false, true, -0.5, 0},   {13, false, true, 1.5, 1},   {17, false, true, 5.5, 5},
        {24, false, false, 12.0, 12}, {0, true, true, -10.5, -10},
    };
    for (const Case& c : cases) {
        const double offset = ListRows::TimeOffset(c.row, c.summerTime, c.halfHour);
        // Comparing doubles exactly works because these are whole and half hours, which binary
        // holds without rounding.
        EXPECT_EQ(offset, c.offset) << "row " << c.row << (c.summerTime ? " summer" : "") << (c.halfHour ? " half" : "");
        // The fraction is dropped toward zero: -3.5 gives -3 and -0.5 gives 0, where rounding down
        // would give -4 and -1.
        EXPECT_EQ(ListRows::WholeHoursOf(offset), c.wholeHours) << "row " << c.row;
    }
}

TEST(ListRows, YearsAndMonths)
{
    const QStringList years = ListRows::YearTexts();
    ASSERT_EQ(years.size(), 1400);
    EXPECT_EQ(years.front(), QStringLiteral("1600"));
    // A row is the year less 1600, so row 400 is 2000 and the last row, 1399, is 2999.
    EXPECT_EQ(years.at(400), QStringLiteral("2000"));
    EXPECT_EQ(years.back(), QStringLiteral("2999"));
    const QStringList months = ListRows::MonthTexts();
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(months.front(), QStringLiteral("1"));
    EXPECT_EQ(months.at(8), QStringLiteral("9"));
    EXPECT_EQ(months.back(), QStringLiteral("12"));
}
