// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A tiny hand-drawn pixel font (5 pixels high) for the map's labels, which must stay legible at
// one pixel per degree where no outline font is.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace PixelFont {

constexpr int kHeight = 5;

// Width in pixels of a text, one blank column between glyphs.
int TextWidth(const QString& text);

// Draws text with its top left corner at (x, y); a dark halo of the given opacity around the
// strokes keeps it readable on any ground. At a scale above 1 the image has that many pixels per
// font pixel and x, y count font pixels: the strokes are scaled, the halo stays one image pixel
// wide, so the glyphs read finer.
void Draw(QImage& image, int x, int y, const QString& text, QColor ink, double haloOpacity, int scale = 1);

} // namespace PixelFont
