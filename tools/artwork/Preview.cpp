// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Preview.h"

#include "Interface.h"

#include <QPainter>

namespace {

// Composes a mock window from finished pictures and sample texts at fixed pixel positions.
// WindowPreview paints onto its own opaque copy of the background, and later items cover earlier
// ones, so panels and white fields come before the texts that lie on them. Text sets font and pen
// on the shared painter at every call, so no style carries over from one string to the next.
void Text(QPainter& p, int x, int y, const QString& text, QColor colour, bool bold, int pixelSize = 11)
{
    QFont f = Interface::UiFont(bold);
    f.setPixelSize(pixelSize);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRect(x, y, 400, pixelSize + 4), Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace

QImage WindowPreview(const PreviewParts& parts)
{
    QImage img = parts.background.convertToFormat(QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 310, 310, Qt::black);
    p.drawImage(5, 5, parts.moon);
    Text(p, 2, 294, "+/- 1 day", Qt::white, false);

    const QImage* icons[4] = {&parts.newIcon, &parts.firstIcon, &parts.fullIcon, &parts.lastIcon};
    const char* captions[4] = {"New Moon:", "First Quarter:", "Full Moon:", "Last Quarter:"};
    const char* dates[4] = {"9", "17", "24", "1"};
    // Rows are 40 pixels apart, with the caption 9 pixels below the icon's top: k = 2 puts the
    // icon at 391 and its texts at 400.
    for (int k = 0; k < 4; ++k) {
        p.drawImage(8, 311 + 40 * k, *icons[k]);
        Text(p, 40, 320 + 40 * k, captions[k], Qt::white, true);
        Text(p, 114, 320 + 40 * k, dates[k], Qt::white, true);
    }
    p.drawImage(166, 311, parts.latitude);
    p.drawImage(166, 359, parts.longitude);
    for (QRect r : {QRect(179, 310, 73, 52), QRect(253, 310, 56, 52), QRect(179, 362, 73, 52), QRect(253, 362, 56, 52),
                    QRect(176, 415, 133, 59), QRect(311, 24, 50, 56), QRect(363, 24, 41, 56), QRect(406, 24, 264, 57),
                    QRect(311, 104, 360, 130)})
        p.fillRect(r, Qt::white);
    Text(p, 311, 7, "Year:", Qt::white, true);
    Text(p, 363, 7, "Month:", Qt::white, true);
    Text(p, 409, 7, "Time Zone:", Qt::white, true);
    Text(p, 311, 86, "Day:", Qt::white, true);

    p.drawImage(311, 235, parts.map);
    // The map's corner plus 180 + 10 columns and 90 - 60 rows is 10 E, 60 N at one pixel per
    // degree, matching the coordinates printed below; the last 2 pixels move the dot's corner up
    // and left of that point.
    p.drawImage(311 + 180 + 10 - 2, 235 + 90 - 60 - 2, parts.dot);
    Text(p, 312, 415, "60.00 N  10.00 E", Qt::white, true, 13);
    Text(p, 312, 429, "Decimal Degrees", Qt::white, true);

    // at() throws if a button's file name has no entry in faces, so the map needs a picture for
    // each button.
    for (const Interface::Button& b : Interface::kButtons)
        p.drawImage(b.place.topLeft(), parts.faces.at(b.file));

    Text(p, 706, 143, "-- Moon --", Qt::white, true, 13);
    const char* moon[8] = {"Moon Rise:", "13:12:40", "Moon Transit:", "19:20:05", "Moon Set:", "01:45:13", "Moon Phase:", "Moon Distance:"};
    // A value sits 13 pixels below its label and groups start 32 apart; the last two labels get
    // their values separately, at 268 and 300, to make room for the marker.
    const int moonY[8] = {159, 172, 191, 204, 223, 236, 255, 287};
    for (int k = 0; k < 8; ++k)
        Text(p, 698, moonY[k], moon[k], Qt::white, true);
    p.drawImage(699, 271, parts.marker);
    Text(p, 711, 268, "48.2 %", Qt::white, true);
    p.drawImage(699, 303, parts.marker);
    Text(p, 711, 300, "384 401 km", Qt::white, true);
    Text(p, 707, 316, "-- Sun --", Qt::black, true, 13);
    const char* sun[6] = {"Sun Rise:", "09:17:22", "Sun Transit:", "12:44:51", "Sun Set:", "16:12:03"};
    const int sunY[6] = {330, 343, 361, 374, 393, 406};
    for (int k = 0; k < 6; ++k)
        Text(p, 698, sunY[k], sun[k], Qt::black, true);
    Text(p, 314, 446, "Nightglow 3.2", Qt::white, true);
    Text(p, 314, 461, "home page and e-mail", Qt::white, false);
    Text(p, 678, 454, parts.credit, Qt::white, false);
    return img;
}
