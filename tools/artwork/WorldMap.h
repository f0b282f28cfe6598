// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The world map: 360 x 180 pixels, one pixel per degree, equirectangular, 180 W at the left edge
// and 90 N at the top. Column i covers east longitude i - 180 to i - 179, row j latitude 90 - j to
// 89 - j; grid lines fall on the left and top edges of their column and row.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace WorldMap {

inline const QColor kSea{24, 50, 84};
inline const QColor kLand{96, 118, 74};

// Fraction of each cell covered by land (lakes removed), from GeoJSON polygons, at `scale` cells
// per degree (1 or 2).
bool LandCover(const QString& landFile, const QString& lakesFile, QImage* cover, QString* error, int scale = 1);

// The map from a land cover of `scale` cells per degree: at scale 2 it is the map of twice the
// density, with grid lines and labels as wide as one pixel of the 1x map.
QImage Render(const QImage& landCover, int scale = 1);

} // namespace WorldMap
