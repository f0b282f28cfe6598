// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Colour values in the window toolkit's manner: a fixed colour 0x00BBGGRR, or a system colour
// 0x80000000 + index that follows the user's palette. ColorToQColor resolves both.
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

enum TColor : std::uint32_t {
    // System colours: resolved through the palette at the moment of drawing.
    clScrollBar = 0x80000000u,
    clBackground = 0x80000001u,
    clActiveCaption = 0x80000002u,
    clInactiveCaption = 0x80000003u,
    clMenu = 0x80000004u,
    clWindow = 0x80000005u,
    clWindowFrame = 0x80000006u,
    clMenuText = 0x80000007u,
    clWindowText = 0x80000008u,
    clCaptionText = 0x80000009u,
    clActiveBorder = 0x8000000Au,
    clInactiveBorder = 0x8000000Bu,
    clAppWorkSpace = 0x8000000Cu,
    clHighlight = 0x8000000Du,
    clHighlightText = 0x8000000Eu,
    clBtnFace = 0x8000000Fu,
    clBtnShadow = 0x80000010u,
    clGrayText = 0x80000011u,
    clBtnText = 0x80000012u,
    clInactiveCaptionText = 0x80000013u,
    clBtnHighlight = 0x80000014u,
    cl3DDkShadow = 0x80000015u,
    cl3DLight = 0x80000016u,
    clInfoText = 0x80000017u,
    clInfoBk = 0x80000018u,

    // Fixed colours, 0x00BBGGRR.
    clBlack = 0x000000u,
    clMaroon = 0x000080u,
    clGreen = 0x008000u,
    clOlive = 0x008080u,
    clNavy = 0x800000u,
    clPurple = 0x800080u,
    clTeal = 0x808000u,
    clGray = 0x808080u,
    clSilver = 0xC0C0C0u,
    clRed = 0x0000FFu,
    clLime = 0x00FF00u,
    clYellow = 0x00FFFFu,
    clBlue = 0xFF0000u,
    clFuchsia = 0xFF00FFu,
    clAqua = 0xFFFF00u,
    clWhite = 0xFFFFFFu,
};

// True for a system colour (one that follows the palette).
bool IsSystemColor(TColor Color);

// The palette role a system colour stands for, with the colour group to read it from
// (clGrayText reads the disabled text). False for a fixed colour or an unknown index.
bool SystemColorRole(TColor Color, QPalette::ColorRole& Role, QPalette::ColorGroup& Group);

// The colour to paint with: a system colour from Palette, a fixed colour from its red, green
// and blue bytes. An unknown system index gives the palette's window text colour.
QColor ColorToQColor(TColor Color, const QPalette& Palette);
