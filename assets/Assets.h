// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's embedded pictures and icons live under the resource prefix ":/assets".
#pragma once

#include <QString>

namespace Assets {

// Resource path of an asset, e.g. Path("Image7.bmp") is ":/assets/Image7.bmp".
QString Path(const QString& fileName);

// The one-line credit naming the source of the moon pictures.
QString CreditLine();

} // namespace Assets
