// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Small pictures of the Moon for icons: the same render as the photographs, developed for
// legibility. Crescents are widened slightly and partly lit pixels count as lit, so that a thin
// crescent still reads at 16 pixels; the dark part keeps a grey that shows the whole disc.
#pragma once

#include "Moon.h"

#include <QImage>
#include <QRgb>
#include <QVector>

// ARGB32 picture, size x size, transparent outside the disc.
QImage RenderMoonIcon(const LunarMaps& maps, int size, double elongation, bool waxing);

// Elongation drawn in an icon of the given size: crescents, and the dark sliver of a nearly full
// moon, at least about 1.2 pixels wide; new moon, the quarters and full moon unchanged.
double IconElongation(double elongation, int size);

// Sixteen warm greys, from black to white, for the 16-colour tray images.
QVector<QRgb> GreyPalette();
