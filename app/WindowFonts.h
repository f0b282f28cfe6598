// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts of the main window: its own bitmap face where the system has it and every screen is at
// 1x, else a sans-serif of like metrics.
#pragma once

#include <QFont>

namespace WindowFonts {

// The window's font: "MS Sans Serif" 11 pixels high where the system has it and the screens are at
// 1x, else the outline stand-in. The face holds bitmaps of 8, 10 and 12 points, and Qt offers only
// the first, whose characters are 11 pixels high in 13-pixel lines; other sizes take the stand-in.
// The face has no bold and Qt makes bitmaps no bolder, so a bold label draws it twice (TLabel) and,
// as the classic toolkits do, each character takes one pixel more.
QFont WindowFont(int pixels, bool bold);

// The nearest sans-serif of like metrics, for the sizes and places the bitmap face cannot serve.
QFont OutlineFont(int pixels, bool bold);

} // namespace WindowFonts
