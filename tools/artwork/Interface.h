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
// Loads the classic sans-serif font from its usual places; false when only a fallback exists.
bool LoadUiFont(QString* used);

enum class Face { Normal, Highlighted, Pressed };

struct Button {
    const char* file;   // base name of the face pictures
    QRect place;        // place in the window
    const char* text;
};
extern const Button kButtons[4];

QImage ButtonFace(QSize size, const QString& text, Face face);
QImage Background();
// A word written on end (reading upwards), white on the background's pixels at that place.
QImage VerticalCaption(const QImage& background, QRect place, const QString& word);
QImage Marker();
QImage Dot();
QImage Line(QSize size);

} // namespace Interface
