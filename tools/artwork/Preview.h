// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A rough picture of the window made from the assets, to judge them where they will be seen:
// the texts over the background, the moon in its panel, the map, the icons and the buttons.
#pragma once

#include <QImage>
#include <map>

struct PreviewParts {
    QImage background, moon, map, latitude, longitude, marker, dot;
    QImage newIcon, firstIcon, fullIcon, lastIcon;
    std::map<QString, QImage> faces;   // "hide", "exit", "save", "change"
    QString credit;
};

QImage WindowPreview(const PreviewParts& parts);
