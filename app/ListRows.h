// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the window's lists and what each row stands for: the degree, hundredth and minute
// lists of the place, the time-zone list with its summer-time and half-hour boxes, and the year and
// month lists. Texts and numbers only, no widgets: the layout fills the lists from here, and the
// start-up and the handlers read the rows back through the same rules.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace ListRows {

// Every degree text of the window carries it (character 176 of the settings' single-byte code page).
inline constexpr QChar DegreeSign(0x00B0);

// --- Whole degrees of latitude: 0 "89°N" … 89 "00°N", 90 "00°S" … 179 "89°S" (no row for 90°) ---

inline constexpr int LatitudeRowCount = 180;
inline constexpr int FirstSouthRow = 90;
// "00°N": where a place that names no row of the list falls back.
inline constexpr int EquatorNorthRow = 89;

constexpr bool IsSouthRow(int row) { return row >= FirstSouthRow; }
// Whole degrees, north positive; 0 for "00°N" and "00°S" alike, so the row tells the hemisphere.
constexpr int LatitudeDegreesOfRow(int row) { return row < FirstSouthRow ? 89 - row : 90 - row; }
// The row whole degrees pointed at on the map select (-90 … 90): the equator takes "00°S", and
// 90°N, which has no row, "89°N". Degrees beyond the list take its first or last row.
constexpr int LatitudeRowOfDegrees(int degrees)
{
    const int row = degrees > 0 ? 89 - degrees : 90 - degrees;
    return row < 0 ? 0 : row >= LatitudeRowCount ? LatitudeRowCount - 1 : row;
}
QString LatitudeText(int row);
QStringList LatitudeTexts();

// --- Whole degrees of longitude: 0 "180°W" … 180 "00°W", 181 "00°E" … 361 "180°E" -----------------

inline constexpr int LongitudeRowCount = 362;
inline constexpr int FirstEastRow = 181;
// "00°E": where a place that names no row of the list falls back.
inline constexpr int GreenwichEastRow = 181;

constexpr bool IsEastRow(int row) { return row >= FirstEastRow; }
// Whole degrees, west positive; 0 for "00°W" and "00°E" alike.
constexpr int LongitudeDegreesOfRow(int row) { return row < FirstEastRow ? 180 - row : 181 - row; }
// The row whole degrees pointed at on the map select (-179 … 180): Greenwich takes "00°E".
constexpr int LongitudeRowOfDegrees(int degrees)
{
    const int row = degrees > 0 ? 180 - degrees : 181 - degrees;
    return row < 0 ? 0 : row >= LongitudeRowCount ? LongitudeRowCount - 1 : row;
}
QString LongitudeText(int row);
QStringList LongitudeTexts();

// --- Hundredths ("00" … "99") and minutes ("00" … "59") of a degree -------------------------------

inline constexpr int HundredthsRowCount = 100;
inline constexpr int MinuteRowCount = 60;

QStringList HundredthsTexts();
QStringList MinuteTexts();
// The minute row of a hundredths row: h × 0.6 to the nearest integer (no halves occur).
int MinuteRowOfHundredths(int hundredths);
// The hundredths row of a minute row: m × 1.67 to the nearest, a half to even. 1.67 rather than
// 100/60, so that every minute comes back unchanged through MinuteRowOfHundredths.
int HundredthsRowOfMinute(int minute);

// The place handed to the calendar, in degrees north and west: the row's whole degrees with the
// hundredths, and an extra thousandth that keeps the hemisphere of "00°S" and "00°E" in the sign.
// The rows "180°W" and "180°E" give values just beyond ±180.
double Latitude(int latitudeRow, int hundredths);
double Longitude(int longitudeRow, int hundredths);

// --- Whole-hour time zones: row r stands for r - 12 hours ----------------------------------------

inline constexpr int ZoneRowCount = 25;
// Zone 0, where a zone line that names no row falls back.
inline constexpr int UniversalTimeRow = 12;

constexpr int ZoneHours(int row) { return row - UniversalTimeRow; }
// The rows as the user reads them; the zone is taken from the row, never from its text.
const QStringList& ZoneTexts();

// The settings lines of the two boxes: each box is ticked exactly when its line holds the text the
// ticked box writes ("1" summer time, "0.5" the half hour); any other text counts as unticked.
QByteArray SummerTimeLine(bool ticked);
QByteArray HalfHourLine(bool ticked);
bool SummerTimeTicked(const QByteArray& line);
bool HalfHourTicked(const QByteArray& line);

// The offset of the shown times from Universal Time, in hours: the zone, plus an hour of summer
// time, plus the half hour (-12 … +13.5).
double TimeOffset(int zoneRow, bool summerTime, bool halfHour);
// The offset's whole hours as the settings keep them, truncated toward zero (-3.5 gives -3).
int WholeHoursOf(double timeOffset);

// --- Years and months -----------------------------------------------------------------------------

inline constexpr int FirstYear = 1600;
inline constexpr int LastYear = 2999;

QStringList YearTexts();
QStringList MonthTexts();

} // namespace ListRows
