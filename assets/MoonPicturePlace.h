// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the moon pictures sit in the window, for the window and for the generator that draws them.
// Plain C++, no Qt.
#pragma once

namespace Assets {

// The top of moon picture 1 … 28 in the window's phase panel, in pixels.
inline constexpr int MoonPictureTop = 5;

// How far picture 25 sits lower and picture 28 higher than the others (pixels, down positive).
// The disc inside them is drawn the same distance the other way, so that on screen every disc
// lies in the same place.
constexpr int MoonPictureDrop(int image) { return image == 25 ? 3 : image == 28 ? -3 : 0; }

} // namespace Assets
