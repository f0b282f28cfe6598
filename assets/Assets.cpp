// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Assets.h"

#include <QFile>
#include <QList>
#include <QPixmap>
#include <QResource>
#include <QtEndian>

#include <cstdint>

namespace {

// The images of a ready file, one after the other: four little-endian words (tag, width, height,
// QImage format), then the rows, 4 bytes a pixel (see prepare_pictures.cpp).
QList<QImage> ReadyImages(const QString& fileName, int most)
{
    QList<QImage> images;
    const QResource resource(QStringLiteral(":/ready/") + fileName + QStringLiteral(".px"));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return images;
    const auto* at = resource.data();
    qint64 left = resource.size();
    while (left >= 16 && images.size() < most) {
        const quint32 tag = qFromLittleEndian<quint32>(at);
        const quint32 width = qFromLittleEndian<quint32>(at + 4);
        const quint32 height = qFromLittleEndian<quint32>(at + 8);
        const auto format = static_cast<QImage::Format>(qFromLittleEndian<quint32>(at + 12));
        if (tag != 0x5850474e || width == 0 || height == 0 || width > 32767 || height > 32767
            || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
            break;
        const qint64 bytes = qint64(width) * height * 4;
        if (left - 16 < bytes)
            break;
        const uchar* pixels = at + 16;
        // Drawn straight from the embedded data; only data off a 4-byte boundary needs a copy.
        QImage image(pixels, int(width), int(height), qsizetype(width) * 4, format);
        if (reinterpret_cast<std::uintptr_t>(pixels) % 4 != 0)
            image = image.copy();
        images.append(image);
        at += 16 + bytes;
        left -= 16 + bytes;
    }
    return images;
}

} // namespace

namespace Assets {

QString Path(const QString& fileName)
{
    return QStringLiteral(":/assets/") + fileName;
}

QImage ReadyPicture(const QString& fileName)
{
    const QList<QImage> images = ReadyImages(fileName, 1);
    return images.isEmpty() ? QImage() : images.first();
}

QIcon ReadyIcon(const QString& fileName)
{
    QIcon icon;
    for (const QImage& image : ReadyImages(fileName, 64))
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QString CreditLine()
{
    QFile file(Path(QStringLiteral("credit.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace Assets
