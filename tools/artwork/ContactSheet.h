// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// All assets on one picture, small ones enlarged, for looking them over.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

class ContactSheet {
public:
    void Add(const QString& name, std::vector<QImage> images);
    QImage Render(const QImage& background) const;

private:
    struct Entry {
        QString name;
        std::vector<QImage> images;
    };
    std::vector<Entry> entries_;
};
