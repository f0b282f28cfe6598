// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's non-moon artwork: background, button faces, vertical captions, markers, the map
// dot and the cross-hair lines.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

namespace Interface {

// The window's 8-point user-interface font, 11 pixels high, drawn without smoothing.
QFont UiFont(bool bold);
// The outline face the window uses on denser screens, at `scale` times 11 pixels, smoothed.
QFont OutlineUiFont(bool bold, int scale);
// Loads the classic sans-serif font from its usual places; false when only a fallback exists.
bool LoadUiFont(QString* used);

enum class Face { Normal, Highlighted, Pressed };

struct Button {
    const char* file;   // base name of the face pictures
    QRect place;        // place in the window
    const char* text;
};
extern const Button kButtons[4];

// Each picture at scale 1 for the window's own pixels, or at scale 2 (twice the width and height
// of the same place) for screens of twice the density; sizes and places are the 1x ones.
QImage ButtonFace(QSize size, const QString& text, Face face, int scale = 1);
QImage Background(int scale = 1);
// A word written on end (reading upwards), white on the background's pixels at that place; the
// background is the one of the same scale.
QImage VerticalCaption(const QImage& background, QRect place, const QString& word, int scale = 1);
QImage Marker(int scale = 1);
QImage Dot(int scale = 1);
QImage Line(QSize size, int scale = 1);

} // namespace Interface
