// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts of the main window: its own bitmap face where the system has it and the window is at
// 1x, else a sans-serif of like metrics.
#pragma once

#include <QFont>

namespace WindowFonts {

// The window's font for a window at the given device-pixel ratio: "MS Sans Serif" 11 pixels high
// where the system has it and the ratio is 1, else the outline stand-in. The face holds bitmaps of 8, 10 and 12 points, and Qt offers only
// the first, whose characters are 11 pixels high in 13-pixel lines; other sizes take the stand-in.
// The face has no bold and Qt makes bitmaps no bolder, so a bold label draws it twice (TLabel) and,
// as the classic toolkits do, each character takes one pixel more.
QFont WindowFont(int pixels, bool bold, qreal ratio);

// The ratio a window starts with: 1 when every screen is at 1x, else the highest ratio of them (the
// window may be placed on any of them before it knows its own).
qreal StartRatio();

// The nearest sans-serif of like metrics, for the sizes and places the bitmap face cannot serve.
QFont OutlineFont(int pixels, bool bold);

} // namespace WindowFonts
