// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContactSheet.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

namespace {

// Layout measures in sheet pixels. The width is fixed and entries wrap into rows within it, so
// only the height grows with the content.
constexpr int kWidth = 1900;
constexpr int kGap = 10;
constexpr int kCaption = 14;

// Enlarge small pictures by a whole factor so single pixels can be judged.
int Zoom(const QImage& img)
{
    const int longest = std::max(img.width(), img.height());
    if (longest <= 12)
        return 8;
    if (longest <= 32)
        return 4;
    if (longest <= 64)
        return 3;
    if (longest <= 120)
        return 2;
    // Wide, low strips are doubled too: 400 by 180 becomes 800 by 360, while 200 by 200 keeps its
    // size.
    if (longest <= 400 && img.height() <= 180)
        return 2;
    return 1;
}

// Two greys in 6-pixel squares, painted behind each picture so that its transparent parts can be
// told from grey or black ones.
QImage Checker(QSize size)
{
    QImage c(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            c.setPixel(x, y, ((x / 6 + y / 6) % 2) ? qRgb(96, 96, 96) : qRgb(150, 150, 150));
    return c;
}

} // namespace

void ContactSheet::Add(const QString& name, std::vector<QImage> images)
{
    entries_.push_back({name, std::move(images)});
}

QImage ContactSheet::Render(const QImage&) const
{
    struct Placed {
        const Entry* entry;
        int x, y, w, h;
    };
    // Placing comes before painting because the sheet's height is known only once every row has
    // been filled.
    std::vector<Placed> placed;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const Entry& e : entries_) {
        int w = 0, h = 0;
        for (const QImage& img : e.images) {
            w += img.width() * Zoom(img) + 4;
            h = std::max(h, img.height() * Zoom(img));
        }
        // Drops the gap after the last picture. The minimum of 60 leaves the caption some room and
        // also covers an entry without images, whose sum would be -4.
        w = std::max(w - 4, 60);
        h += kCaption;
        if (x + w > kWidth - kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        placed.push_back({&e, x, y, w, h});
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    // The loop adds a row's height to y only on wrapping, so the last row is added here; with no
    // entries the sheet is 20 pixels high.
    QImage sheet(kWidth, y + rowHeight + kGap, QImage::Format_RGB32);
    sheet.fill(QColor(48, 48, 56));
    QPainter p(&sheet);
    QFont f("Liberation Sans");
    f.setPixelSize(11);
    p.setFont(f);
    for (const Placed& pl : placed) {
        p.setPen(QColor(230, 230, 230));
        p.drawText(pl.x, pl.y + 10, pl.entry->name);
        int ix = pl.x;
        for (const QImage& img : pl.entry->images) {
            const int z = Zoom(img);
            const QSize size(img.width() * z, img.height() * z);
            p.drawImage(ix, pl.y + kCaption, Checker(size));
            p.drawImage(QRect(QPoint(ix, pl.y + kCaption), size), img);
            ix += size.width() + 4;
        }
    }
    return sheet;
}
