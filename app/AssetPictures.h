// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pictures as its controls hold them, shared by the layout and the scale changes.
#pragma once

#include "Assets.h"

#include <QPixmap>
#include <QString>

// The one place where a picture of the program becomes pixels: its ready form for a device-pixel
// ratio; above 1x the picture drawn at twice the size (sharp at 2x, scaled down smoothly elsewhere).
inline QPixmap AssetPixmap(const QString& name, qreal ratio)
{
    return QPixmap::fromImage(Assets::ReadyPicture(name, ratio));
}

// The control's property that keeps the name of the picture it shows.
inline constexpr char AssetNameProperty[] = "nightglowAsset";
