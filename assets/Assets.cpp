// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Assets.h"

#include <QFile>

namespace Assets {

QString Path(const QString& fileName)
{
    return QStringLiteral(":/assets/") + fileName;
}

QString CreditLine()
{
    QFile file(Path(QStringLiteral("credit.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace Assets
