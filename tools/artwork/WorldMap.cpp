// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorldMap.h"

#include "PixelFont.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace WorldMap {
namespace {

// Builds a land coverage grid from GeoJSON polygons and paints it as a labelled world map.
// LandCover reads land and lakes through ReadPolygons, fills them on a fine black and white raster
// and averages blocks of it into shares from 0 to 255. Render mixes sea and land colours by those
// shares, then adds the grid and finally the labels, so that lines never cross the text. It reads
// the coverage pixel for pixel, so both calls need the same scale.
constexpr int kScale = 8;   // sub-pixels per degree when rasterising coastlines

// Appends one path per polygon. Returns false with the error text set if the file cannot be
// opened, is not valid JSON or yields no polygon; other geometry types are skipped.
bool ReadPolygons(const QString& file, std::vector<QPainterPath>* paths, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(file);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    if (doc.isNull()) {
        *error = QStringLiteral("%1: %2").arg(file, parseError.errorString());
        return false;
    }
    auto addPolygon = [&](const QJsonArray& rings) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);   // outer ring and holes, whatever their winding
        for (const QJsonValue& ring : rings) {
            const QJsonArray points = ring.toArray();
            QPolygonF poly;
            for (const QJsonValue& p : points) {
                const QJsonArray xy = p.toArray();
                // Points are longitude first, and y grows southwards: 10 E, 60 N becomes (190 * 8,
                // 30 * 8) = (1520, 240).
                poly << QPointF((xy.at(0).toDouble() + 180.0) * kScale, (90.0 - xy.at(1).toDouble()) * kScale);
            }
            path.addPolygon(poly);
            path.closeSubpath();
        }
        paths->push_back(path);
    };
    for (const QJsonValue& feature : doc.object().value("features").toArray()) {
        const QJsonObject geometry = feature.toObject().value("geometry").toObject();
        const QString type = geometry.value("type").toString();
        const QJsonArray coords = geometry.value("coordinates").toArray();
        // A MultiPolygon nests one level deeper. Its parts become separate paths, so overlapping
        // parts do not cancel each other under the odd-even rule.
        if (type == "Polygon")
            addPolygon(coords);
        else if (type == "MultiPolygon")
            for (const QJsonValue& poly : coords)
                addPolygon(poly.toArray());
    }
    if (paths->empty()) {
        *error = QStringLiteral("%1 holds no polygons").arg(file);
        return false;
    }
    return true;
}

QRgb Mix(QRgb a, QColor b, double t)
{
    auto m = [&](int x, int y) { return std::clamp(int(std::lround(x * (1.0 - t) + y * t)), 0, 255); };
    return qRgb(m(qRed(a), b.red()), m(qGreen(a), b.green()), m(qBlue(a), b.blue()));
}

QString LongitudeText(int east)
{
    if (east == 0)
        return "0";
    return QString::number(std::abs(east)) + (east < 0 ? "W" : "E");
}

QString LatitudeText(int north)
{
    if (north == 0)
        return "0";
    return QString::number(std::abs(north)) + (north < 0 ? "S" : "N");
}

} // namespace

bool LandCover(const QString& landFile, const QString& lakesFile, QImage* cover, QString* error, int scale)
{
    std::vector<QPainterPath> land, lakes;
    // Evaluation stops at the first file that fails, so the error names that one and the cover is
    // left untouched.
    if (!ReadPolygons(landFile, &land, error) || !ReadPolygons(lakesFile, &lakes, error))
        return false;
    QImage fine(360 * kScale, 180 * kScale, QImage::Format_RGB32);
    fine.fill(Qt::black);
    {
        // The inner scope ends the painter before the raster's pixels are read.
        QPainter p(&fine);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (const QPainterPath& path : land)
            p.drawPath(path);
        // Lakes must follow the land to cut into it; holes in a lake polygon stay unpainted and so
        // remain land.
        p.setBrush(Qt::black);
        for (const QPainterPath& path : lakes)
            p.drawPath(path);
    }
    // Each cell counts the sub-pixels of its share of a degree.
    const int block = kScale / scale;
    // The scale has to divide kScale: at scale 4 a block is 2 x 2 sub-pixels, at scale 1 it is 8 x
    // 8.
    QImage out(360 * scale, 180 * scale, QImage::Format_Grayscale8);
    for (int j = 0; j < out.height(); ++j)
        for (int i = 0; i < out.width(); ++i) {
            int count = 0;
            for (int y = 0; y < block; ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(fine.constScanLine(j * block + y));
                for (int x = 0; x < block; ++x)
                    count += qRed(line[i * block + x]) > 127;
            }
            // With 8 x 8 blocks, 16 white sub-pixels give 255 * 16 / 64 = 63.75, stored as 64.
            out.scanLine(j)[i] = uchar(std::lround(255.0 * count / (block * block)));
        }
    *cover = out;
    return true;
}

QImage Render(const QImage& landCover, int scale)
{
    const int s = scale;
    QImage map(360 * s, 180 * s, QImage::Format_RGB32);
    for (int j = 0; j < map.height(); ++j)
        for (int i = 0; i < map.width(); ++i) {
            const double land = landCover.constScanLine(j)[i] / 255.0;
            map.setPixel(i, j, Mix(kSea.rgb(), kLand, land));
        }

    // Grid every 10 degrees; the equator and Greenwich a little stronger. A line covers the first
    // window pixel of its column or row.
    const QColor grid(178, 196, 214);
    for (int j = 0; j < map.height(); ++j)
        for (int i = 0; i < map.width(); ++i) {
            const int wi = i / s, wj = j / s;
            const bool meridian = wi % 10 == 0, parallel = wj % 10 == 0;
            if (!meridian && !parallel)
                continue;
            // Each pixel is mixed once, so crossings do not get lighter than the lines that meet
            // there.
            const bool main = (meridian && wi == 180) || (parallel && wj == 90);
            map.setPixel(i, j, Mix(map.pixel(i, j), grid, main ? 0.42 : 0.24));
        }

    const QColor ink(238, 238, 228);
    for (int east = -150; east <= 150; east += 30) {
        const QString text = LongitudeText(east);
        // Label positions are in degrees, and PixelFont multiplies them by the scale. "120W" is 16
        // wide, so it starts at 60 - 8 = 52.
        PixelFont::Draw(map, 180 + east - PixelFont::TextWidth(text) / 2, 1, text, ink, 0.55, s);
    }
    for (int north = 60; north >= -60; north -= 30) {
        const QString text = LatitudeText(north);
        // Half of 5 rows rounds down to 2, so "60N" fills rows 28 to 32, centred on row 30.
        PixelFont::Draw(map, 1, 90 - north - PixelFont::kHeight / 2, text, ink, 0.55, s);
    }
    // Whole-hour zone numbers, each under its zone's middle meridian (15 degrees per hour).
    const QColor zoneInk(250, 222, 140);
    // Zones -12 and +12 would be centred on the map's left and right edges, so the loop stops one
    // short of them.
    for (int zone = -11; zone <= 11; ++zone) {
        const QString text = zone == 0 ? QString("0") : (zone > 0 ? "+" : "-") + QString::number(std::abs(zone));
        PixelFont::Draw(map, 180 + 15 * zone - PixelFont::TextWidth(text) / 2, 180 - PixelFont::kHeight - 1, text,
                        zoneInk, 0.6, s);
    }
    return map;
}

} // namespace WorldMap
