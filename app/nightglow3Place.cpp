// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Place: the world map with its cross-hair, and the degree, hundredth and minute lists.
#include "nightglow3Unit.h"

#include "ExpectedFailures.h"
#include "ListRows.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TRadioGroup.h"
#include "TTimer.h"
#include "ZKCal.h"

#include <QColor>

#include <algorithm>

namespace {

using ListRows::DegreeSign;

// The map is one pixel per degree: column X is 180 - X degrees west, row Y is 90 - Y degrees north.
constexpr int MapWidth = 360;
constexpr int MapHeight = 180;

const QColor White(255, 255, 255);
const QColor Grey(128, 128, 128);

// "59°N  " style parts of the pointed-at place: whole degrees, the hemisphere after the sign.
QString LatitudePart(int degrees)
{
    if (degrees < 0)
        return QString::number(-degrees) + DegreeSign + QStringLiteral("S  ");
    if (degrees > 0)
        return QString::number(degrees) + DegreeSign + QStringLiteral("N  ");
    return QStringLiteral("0") + DegreeSign + QStringLiteral("  ");
}

QString LongitudePart(int degrees)
{
    if (degrees < 0)
        return QString::number(-degrees) + DegreeSign + QLatin1Char('E');
    if (degrees > 0)
        return QString::number(degrees) + DegreeSign + QLatin1Char('W');
    return QStringLiteral("0") + DegreeSign;
}

} // namespace

void TForm1::EnsurePlaceRows()
{
    // A settings file edited by hand may name no row; the place then falls back to 00°N 00°E.
    if (ListLat1->ItemIndex() < 0)
        ListLat1->SetItemIndex(ListRows::EquatorNorthRow);
    if (ListLong1->ItemIndex() < 0)
        ListLong1->SetItemIndex(ListRows::GreenwichEastRow);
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
        ListLat1->SetItemIndex(ListRows::LatitudeRowOfDegrees(State.LatDegrees));
        ListLong1->SetItemIndex(ListRows::LongitudeRowOfDegrees(State.LongDegrees));
    }
    EnsurePlaceRows();
    const int latRow = ListLat1->ItemIndex();
    const int longRow = ListLong1->ItemIndex();
    const int h = ListLat2->ItemIndex();
    const int n = ListLong2->ItemIndex();
    // The rows hold the place from here on; they agree with the pointed degrees except at 90°N.
    State.LatDegrees = ListRows::LatitudeDegreesOfRow(latRow);
    State.LongDegrees = ListRows::LongitudeDegreesOfRow(longRow);

    Memospara.SetLine(TMainSettings::LatDegreeIndex, QByteArray::number(latRow));
    Memospara.SetLine(TMainSettings::LongDegreeIndex, QByteArray::number(longRow));
    Memospara.SetLine(TMainSettings::LatFractionIndex, QByteArray::number(h));
    Memospara.SetLine(TMainSettings::LongFractionIndex, QByteArray::number(n));

    // The dot's centre on the whole-degree pixel; the hundredths do not move it.
    prick->move(180 - State.LongDegrees - 2, 90 - State.LatDegrees - 2);

    ZKCalendar->SetLatitude(static_cast<float>(ListRows::Latitude(latRow, h)));
    ZKCalendar->SetLongitude(static_cast<float>(ListRows::Longitude(longRow, n)));

    latlongdec->SetCaption(ListLat1->Item(latRow) + QLatin1Char('.') + ListLat2->Item(h) + QStringLiteral("  ")
                           + ListLong1->Item(longRow) + QLatin1Char('.') + ListLong2->Item(n));

    const int latMinutes = ListRows::MinuteRowOfHundredths(h);
    const int longMinutes = ListRows::MinuteRowOfHundredths(n);
    Listlatdeg->SetItemIndex(latMinutes);
    Listlongdeg->SetItemIndex(longMinutes);
    latlongdeg->SetCaption(ListLat1->Item(latRow) + DegreeSign + QString::number(latMinutes) + QStringLiteral("  ")
                           + ListLong1->Item(longRow) + DegreeSign + QString::number(longMinutes));

    ZKCalendar->UpdateCalendar(State.TimeOffset);
    // A time that is no date-time stops the labels there (those before it show the new place);
    // the place itself is taken.
    ExpectedFailures::Run([this] { ShowDayTimes(); });
}

void TForm1::ListLat1Click(QObject*)
{
    State.MapPointed = false;
    EnsurePlaceRows();
    State.LatDegrees = ListRows::LatitudeDegreesOfRow(ListLat1->ItemIndex());
    State.LongDegrees = ListRows::LongitudeDegreesOfRow(ListLong1->ItemIndex());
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
    const int minute = Listlatdeg->ItemIndex();
    if (minute >= 0)
        ListLat2->SetItemIndex(ListRows::HundredthsRowOfMinute(minute));
    ListLat2Click(Sender);
}

void TForm1::ListlongdegClick(QObject* Sender)
{
    const int minute = Listlongdeg->ItemIndex();
    if (minute >= 0)
        ListLong2->SetItemIndex(ListRows::HundredthsRowOfMinute(minute));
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
