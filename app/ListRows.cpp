// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the window's lists: their texts and what each row stands for.
#include "ListRows.h"

#include "Lunation.h"

#include <cmath>

namespace ListRows {

namespace {

// Numbers of zero or more: no sign to keep ahead of the padding.
QString TwoDigits(int number)
{
    return QString::number(number).rightJustified(2, QLatin1Char('0'));
}

// "05°N": the size of the angle in two or more digits, then the sign and the hemisphere's letter.
QString DegreeText(int degrees, char hemisphere)
{
    // The letter alone carries the hemisphere, so the sign is dropped: row 95 has -5 degrees and
    // reads "05°S". Padding never cuts, so 180 keeps its three digits.
    return TwoDigits(degrees < 0 ? -degrees : degrees) + DegreeSign + QLatin1Char(hemisphere);
}

// Whole degrees and hundredths as one value, the thousandth on the side of the row's hemisphere.
double PlaceValue(int degrees, bool negativeHemisphere, int hundredths)
{
    // In the negative hemisphere degrees is already zero or below, so the fraction is subtracted
    // to move away from zero. With 25 hundredths, "00°S" gives 0 - 0.001 - 0.25 = -0.251 and
    // "00°N" gives 0.251. Without the thousandth, both rows would give plain 0 at "00".
    return negativeHemisphere ? degrees - 0.001 - hundredths * 0.01 : degrees + 0.001 + hundredths * 0.01;
}

// Both ends are included. The width is a minimum, so 0 leaves the numbers unpadded.
QStringList NumberTexts(int first, int last, int width)
{
    QStringList rows;
    rows.reserve(last - first + 1);
    // The rows count up from zero or more (as TwoDigits).
    for (int i = first; i <= last; ++i)
        rows << QString::number(i).rightJustified(width, QLatin1Char('0'));
    return rows;
}

// Text n of the list is text(n), which keeps list positions and row numbers the same.
QStringList TextsOfRows(int count, QString (*text)(int row))
{
    QStringList rows;
    rows.reserve(count);
    for (int row = 0; row < count; ++row)
        rows << text(row);
    return rows;
}

} // namespace

QString LatitudeText(int row)
{
    // The hemisphere must come from the row, because rows 89 and 90 both have 0 degrees.
    return DegreeText(LatitudeDegreesOfRow(row), IsSouthRow(row) ? 'S' : 'N');
}

QStringList LatitudeTexts() { return TextsOfRows(LatitudeRowCount, LatitudeText); }

QString LongitudeText(int row)
{
    return DegreeText(LongitudeDegreesOfRow(row), IsEastRow(row) ? 'E' : 'W');
}

QStringList LongitudeTexts() { return TextsOfRows(LongitudeRowCount, LongitudeText); }

QStringList HundredthsTexts()
{
    return NumberTexts(0, HundredthsRowCount - 1, 2);
}

QStringList MinuteTexts()
{
    return NumberTexts(0, MinuteRowCount - 1, 2);
}

int MinuteRowOfHundredths(int hundredths)
{
    // The highest row, 99, gives 59.4 and so 59, which stays inside the minute list. Neighbouring
    // hundredths can share a minute: 26 (15.6) and 27 (16.2) both give 16, and 16 leads back to
    // 27.
    return static_cast<int>(Lunation::RoundHalfEven(hundredths * 0.6L));
}

int HundredthsRowOfMinute(int minute)
{
    // The last minute, 59, gives 98.53 and so 99, the last hundredths row.
    return static_cast<int>(Lunation::RoundHalfEven(minute * 1.67L));
}

double Latitude(int latitudeRow, int hundredths)
{
    return PlaceValue(LatitudeDegreesOfRow(latitudeRow), IsSouthRow(latitudeRow), hundredths);
}

double Longitude(int longitudeRow, int hundredths)
{
    return PlaceValue(LongitudeDegreesOfRow(longitudeRow), IsEastRow(longitudeRow), hundredths);
}

const QStringList& ZoneTexts()
{
    // The position decides the zone, so adding, removing or reordering an entry shifts the hours
    // of those after it. The list is built on the first call and lives until the program ends, so
    // the returned reference stays valid.
    static const QStringList rows = {
        QStringLiteral("-12 Pacific Ocean nations "),
        QStringLiteral("-11 Pacific Ocean nations "),
        QStringLiteral("-10 Hawaii "),
        QStringLiteral("-9  Alaska, Yukon "),
        QStringLiteral("-8  PST, Pacific USA, British Columbia "),
        QStringLiteral("-7  MST, Mountain USA, Alberta "),
        QStringLiteral("-6  CST, Central USA, Saskat., Manitoba, Central America "),
        QStringLiteral("-5  EST, Eastern USA, Ontario, Quebec "),
        QStringLiteral("-4  Labrador, New Brunswick, Nova Scotia "),
        QStringLiteral("-3  Greenland "),
        QStringLiteral("-2  Cape Verde "),
        QStringLiteral("-1  Atlantic Ocean "),
        QStringLiteral("0   UTC, Britain, Ireland, Portugal, Western Africa "),
        QStringLiteral("+1  Western Europe, Algeria, Nigeria, Angola "),
        QStringLiteral("+2  FEastern Europe, Balkans, Libya, Egypt, South Africa "),
        QStringLiteral("+3  Moscow, Eastern Africa, Ethiopia, Kenya, Tanzania "),
        QStringLiteral("+4  Samara (Russia) "),
        QStringLiteral("+5  Yekaterinburg (Russia) "),
        QStringLiteral("+6  Omsk (Russia), Bangladesh "),
        QStringLiteral("+7  Krasnoyarsk (Russia), Western Indonesia "),
        QStringLiteral("+8  China, Hong Kong, Irkutsk (Russia), Philippines, Central Indonesia, Western Australia "),
        QStringLiteral("+9  Korea, Japan, Eastern Indonesia, Yakutsk (Russia)"),
        QStringLiteral("+10 Papua New Guinea, Eastern Australia, Vladivostok (Russia), "),
        QStringLiteral("+11 Magadan (Russia) "),
        QStringLiteral("+12 Kamchatka (Russia), Fiji, New Zealand "),
    };
    return rows;
}

QByteArray SummerTimeLine(bool ticked)
{
    return ticked ? "1" : "0";
}

QByteArray HalfHourLine(bool ticked)
{
    return ticked ? "0.5" : "0";
}

bool SummerTimeTicked(const QByteArray& line)
{
    // Comparing with the writer's own text keeps reading and writing in step. The match is byte
    // for byte, so "1 " with a trailing space counts as unticked.
    return line == SummerTimeLine(true);
}

bool HalfHourTicked(const QByteArray& line)
{
    return line == HalfHourLine(true);
}

double TimeOffset(int zoneRow, bool summerTime, bool halfHour)
{
    const int wholeHours = ZoneHours(zoneRow) + (summerTime ? 1 : 0);
    // The half hour is added in negative zones too: row 8 is -4 and becomes -3.5.
    return wholeHours + (halfHour ? 0.5 : 0.0);
}

int WholeHoursOf(double timeOffset)
{
    // Offsets of -0.5, 0 and 0.5 all give 0, so the half hour cannot be told from this value.
    return static_cast<int>(std::trunc(timeOffset));
}

QStringList YearTexts()
{
    // Row r is the year FirstYear + r, so row 400 reads "2000".
    return NumberTexts(FirstYear, LastYear, 0);
}

QStringList MonthTexts()
{
    // Rows start at 0 but months at 1, so row 0 reads "1".
    return NumberTexts(1, 12, 0);
}

} // namespace ListRows
