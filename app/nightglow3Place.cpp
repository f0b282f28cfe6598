// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Place: the world map with its cross-hair, and the degree, hundredth and minute lists.
#include "nightglow3Unit.h"

#include "ExpectedFailures.h"
#include "Lunation.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TRadioGroup.h"
#include "TTimer.h"
#include "ZKCal.h"

#include <QColor>

#include <algorithm>

namespace {

const QChar Degree(0x00B0);

// Rows of the degree lists: latitude 0 "89°N" … 89 "00°N", 90 "00°S" … 179 "89°S"; longitude
// 0 "180°W" … 180 "00°W", 181 "00°E" … 361 "180°E".
constexpr int LatRows = 180;
constexpr int LongRows = 362;
constexpr int FirstSouthRow = 90;
constexpr int FirstEastRow = 181;
constexpr int NorthEquatorRow = 89; // "00°N"
constexpr int EastGreenwichRow = 181; // "00°E"

// The map is one pixel per degree: column X is 180 - X degrees west, row Y is 90 - Y degrees north.
constexpr int MapWidth = 360;
constexpr int MapHeight = 180;

int LatDegreesOfRow(int row) { return row < FirstSouthRow ? 89 - row : 90 - row; }
int LongDegreesOfRow(int row) { return row < FirstEastRow ? 180 - row : 181 - row; }

const QColor White(255, 255, 255);
const QColor Grey(128, 128, 128);

// "59°N  " style parts of the pointed-at place: whole degrees, the hemisphere after the sign.
QString LatitudePart(int degrees)
{
    if (degrees < 0)
        return QString::number(-degrees) + Degree + QStringLiteral("S  ");
    if (degrees > 0)
        return QString::number(degrees) + Degree + QStringLiteral("N  ");
    return QStringLiteral("0") + Degree + QStringLiteral("  ");
}

QString LongitudePart(int degrees)
{
    if (degrees < 0)
        return QString::number(-degrees) + Degree + QLatin1Char('E');
    if (degrees > 0)
        return QString::number(degrees) + Degree + QLatin1Char('W');
    return QStringLiteral("0") + Degree;
}

} // namespace

void TForm1::EnsurePlaceRows()
{
    // A settings file edited by hand may name no row; the place then falls back to 00°N 00°E.
    if (ListLat1->ItemIndex() < 0)
        ListLat1->SetItemIndex(NorthEquatorRow);
    if (ListLong1->ItemIndex() < 0)
        ListLong1->SetItemIndex(EastGreenwichRow);
    if (ListLat2->ItemIndex() < 0)
        ListLat2->SetItemIndex(0);
    if (ListLong2->ItemIndex() < 0)
        ListLong2->SetItemIndex(0);
}

void TForm1::mapMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y)
{
    // With a button held the pointer may leave the map while it still reports to it: keep the
    // pointed place on the map's edge.
    X = std::clamp(X, 0, MapWidth - 1);
    Y = std::clamp(Y, 0, MapHeight - 1);

    State.MapPointed = true;
    vansterhoger1->show();
    vansterhoger2->show();
    uppner1->show();
    uppner2->show();
    latlongmap->show();
    Timer3->SetEnabled(true);

    State.LatDegrees = 90 - Y;
    State.LongDegrees = 180 - X;

    // A gap around the pointer, so that the lines never lie under it.
    vansterhoger1->move(vansterhoger1->x(), Y - 5);
    vansterhoger2->move(vansterhoger2->x(), Y + 5);
    uppner1->move(X - 5, uppner1->y());
    uppner2->move(X + 5, uppner2->y());

    latlongmap->SetCaption(LatitudePart(State.LatDegrees) + LongitudePart(State.LongDegrees));
}

void TForm1::mapClick(QObject*)
{
    if (State.MapPointed) {
        // The map's rows 0 … 89 and columns 0 … 179 lie north and west of the list rows they
        // select; the equator selects "00°S" and Greenwich "00°E". 90°N has no row: take "89°N".
        const int y = 90 - State.LatDegrees;
        const int x = 180 - State.LongDegrees;
        ListLat1->SetItemIndex(std::clamp(y < 90 ? y - 1 : y, 0, LatRows - 1));
        ListLong1->SetItemIndex(std::clamp(x < 180 ? x : x + 1, 0, LongRows - 1));
    }
    EnsurePlaceRows();
    const int latRow = ListLat1->ItemIndex();
    const int longRow = ListLong1->ItemIndex();
    const int h = ListLat2->ItemIndex();
    const int n = ListLong2->ItemIndex();
    // The rows hold the place from here on; they agree with the pointed degrees except at 90°N.
    State.LatDegrees = LatDegreesOfRow(latRow);
    State.LongDegrees = LongDegreesOfRow(longRow);

    Memospara.SetLine(TMainSettings::LatDegreeIndex, QByteArray::number(latRow));
    Memospara.SetLine(TMainSettings::LongDegreeIndex, QByteArray::number(longRow));
    Memospara.SetLine(TMainSettings::LatFractionIndex, QByteArray::number(h));
    Memospara.SetLine(TMainSettings::LongFractionIndex, QByteArray::number(n));

    // The dot's centre on the whole-degree pixel; the hundredths do not move it.
    prick->move(180 - State.LongDegrees - 2, 90 - State.LatDegrees - 2);

    // An extra thousandth keeps the hemisphere of "00°S" and "00°E" in the sign.
    const double latitude = latRow < FirstSouthRow ? State.LatDegrees + 0.001 + h * 0.01
                                                   : State.LatDegrees - 0.001 - h * 0.01;
    const double longitude = longRow < FirstEastRow ? State.LongDegrees + 0.001 + n * 0.01
                                                    : State.LongDegrees - 0.001 - n * 0.01;
    ZKCalendar->SetLatitude(static_cast<float>(latitude));
    ZKCalendar->SetLongitude(static_cast<float>(longitude));

    latlongdec->SetCaption(ListLat1->Item(latRow) + QLatin1Char('.') + ListLat2->Item(h) + QStringLiteral("  ")
                           + ListLong1->Item(longRow) + QLatin1Char('.') + ListLong2->Item(n));

    const int latMinutes = static_cast<int>(Lunation::RoundHalfEven(h * 0.6L));
    const int longMinutes = static_cast<int>(Lunation::RoundHalfEven(n * 0.6L));
    Listlatdeg->SetItemIndex(latMinutes);
    Listlongdeg->SetItemIndex(longMinutes);
    latlongdeg->SetCaption(ListLat1->Item(latRow) + Degree + QString::number(latMinutes) + QStringLiteral("  ")
                           + ListLong1->Item(longRow) + Degree + QString::number(longMinutes));

    ZKCalendar->UpdateCalendar(State.TimeOffset);
    // A time that is no date-time leaves the labels as they were; the place itself is taken.
    ExpectedFailures::Run([this] { ShowDayTimes(); });
}

void TForm1::ListLat1Click(QObject*)
{
    State.MapPointed = false;
    EnsurePlaceRows();
    State.LatDegrees = LatDegreesOfRow(ListLat1->ItemIndex());
    State.LongDegrees = LongDegreesOfRow(ListLong1->ItemIndex());
    mapClick();
}

void TForm1::ListLong1Click(QObject* Sender)
{
    ListLat1Click(Sender);
}

void TForm1::ListLat2Click(QObject* Sender)
{
    ListLat1Click(Sender);
}

void TForm1::ListLong2Click(QObject* Sender)
{
    ListLat1Click(Sender);
}

void TForm1::ListlatdegClick(QObject* Sender)
{
    // 1.67 rather than 100/60, so that every minute comes back unchanged through the hundredths.
    const int minute = Listlatdeg->ItemIndex();
    if (minute >= 0)
        ListLat2->SetItemIndex(static_cast<int>(Lunation::RoundHalfEven(minute * 1.67L)));
    ListLat2Click(Sender);
}

void TForm1::ListlongdegClick(QObject* Sender)
{
    const int minute = Listlongdeg->ItemIndex();
    if (minute >= 0)
        ListLong2->SetItemIndex(static_cast<int>(Lunation::RoundHalfEven(minute * 1.67L)));
    ListLong2Click(Sender);
}

void TForm1::RadioGroup1Click(QObject*)
{
    const bool minutes = RadioGroup1->ItemIndex() == 1;
    // The minute lists lie exactly over the hundredths lists.
    Listlatdeg->setVisible(minutes);
    Listlongdeg->setVisible(minutes);
    latlongdeg->SetFontColor(minutes ? White : Grey);
    Labeldeg->SetFontColor(minutes ? White : Grey);
    latlongdec->SetFontColor(minutes ? Grey : White);
    Labeldec->SetFontColor(minutes ? Grey : White);
    Memospara.SetLine(TMainSettings::CoordinateFormat, minutes ? "1" : "0");
}

void TForm1::Timer3Timer(QObject*)
{
    vansterhoger1->hide();
    vansterhoger2->hide();
    uppner1->hide();
    uppner2->hide();
    latlongmap->hide();
    Timer3->SetEnabled(false);
}
