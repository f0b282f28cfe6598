// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Writers for the two file formats the program's pictures use: uncompressed 24-bit BMP and
// multi-image ICO (16-colour and 32-bit images with their AND masks).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QString>
#include <QVector>
#include <vector>

namespace ImageFiles {

// A BITMAPINFOHEADER file, 24 bits per pixel, bottom-up, no compression; alpha is dropped.
QByteArray EncodeBmp24(const QImage& image);

// One image of an icon file.
struct IconImage {
    QImage image;            // ARGB32; alpha 0 marks transparent pixels
    bool sixteenColours = false;
    QVector<QRgb> palette;   // exactly 16 colours when sixteenColours is set
};

// An ICO file holding the images in the given order (the first is the one a plain reader loads).
// 16-colour images map each pixel to the nearest palette colour; pixels with alpha below 128
// become transparent through the AND mask. 32-bit images keep their alpha.
QByteArray EncodeIco(const std::vector<IconImage>& images);

// Nearest palette colour by weighted RGB distance.
int NearestIndex(const QVector<QRgb>& palette, QRgb colour);

bool WriteFile(const QString& path, const QByteArray& bytes);

} // namespace ImageFiles
