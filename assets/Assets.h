// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's embedded pictures and icons live under the resource prefix ":/assets"; the build
// adds the pictures of the first frame and every icon in a ready-to-draw form under ":/ready".
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace Assets {

// Resource path of an asset, e.g. Path("Image7.bmp") is ":/assets/Image7.bmp".
QString Path(const QString& fileName);

// The picture of an asset ("background.bmp", "prick.ico"; an icon's first size) in its ready form:
// an image over the embedded pixels, nothing unpacked or copied. Null when the build made none.
QImage ReadyPicture(const QString& fileName);

// Every size of an icon asset ("TrayIcon7.ico") in its ready form; null when the build made none.
QIcon ReadyIcon(const QString& fileName);

// The one-line credit naming the source of the moon pictures.
QString CreditLine();

} // namespace Assets
