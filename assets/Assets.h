// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures and icons, embedded in the form it draws them (under ":/ready"), and
// its other files (under ":/assets").
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace Assets {

// Resource path of an asset, e.g. Path("credit.txt") is ":/assets/credit.txt". The pictures and
// icons are there too where the checks of the artwork link them (asset_files), not in the program.
QString Path(const QString& fileName);

// The picture of an asset ("background.bmp", "prick.ico"; an icon's first size) in its ready form.
// Stored as drawn, it is an image over the embedded pixels, nothing unpacked or copied; a packed
// one is unpacked into memory of its own, which goes with the last copy of the image.
// For a screen above 1x it is the picture drawn at twice the size ("background@2x.bmp") where
// there is one, with a device-pixel ratio of 2, so that it covers the same place as its 1x
// picture; any such screen asks for it (a 2x picture is sharp at 2x, scaled down smoothly
// elsewhere). Null when the build made none.
QImage ReadyPicture(const QString& fileName, qreal devicePixelRatio = 1.0);

// A picture packed in bands (the double-size background): how many, for the picture ReadyPicture
// gives for this ratio; 0 when that one is stored whole. ReadyPicture puts the bands together.
int ReadyBandCount(const QString& fileName, qreal devicePixelRatio = 1.0);

// Band `band` of them, top to bottom, with the picture's device-pixel ratio; every band is as high
// as the first but the last, which may be lower. Null when there is no such band.
QImage ReadyBand(const QString& fileName, qreal devicePixelRatio, int band);

// Every size of an icon asset ("TrayIcon7.ico") in its ready form; null when the build made none.
QIcon ReadyIcon(const QString& fileName);

// The one-line credit naming the source of the moon pictures.
QString CreditLine();

} // namespace Assets
