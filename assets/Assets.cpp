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
    if (!resource.isValid())
        return images;
    // A packed file is unpacked once; its images share the bytes, which go with the last of them.
    const bool packed = resource.compressionAlgorithm() != QResource::NoCompression;
    const QByteArray unpacked = packed ? resource.uncompressedData() : QByteArray();
    const auto* at = packed ? reinterpret_cast<const uchar*>(unpacked.constData()) : resource.data();
    qint64 left = packed ? unpacked.size() : resource.size();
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
        // Drawn straight from the bytes; only bytes off a 4-byte boundary need a copy.
        QImage image = packed ? QImage(pixels, int(width), int(height), qsizetype(width) * 4, format,
                                       [](void* held) { delete static_cast<QByteArray*>(held); },
                                       new QByteArray(unpacked))
                              : QImage(pixels, int(width), int(height), qsizetype(width) * 4, format);
        if (reinterpret_cast<std::uintptr_t>(pixels) % 4 != 0)
            image = image.copy();
        images.append(image);
        at += 16 + bytes;
        left -= 16 + bytes;
    }
    return images;
}

const QLatin1String DoubleSizeMark("@2x");

// "name@2x.suffix" for "name.suffix".
QString DoubleSizeName(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName + DoubleSizeMark : fileName.left(dot) + DoubleSizeMark + fileName.mid(dot);
}

} // namespace

namespace Assets {

QString Path(const QString& fileName)
{
    return QStringLiteral(":/assets/") + fileName;
}

QImage ReadyPicture(const QString& fileName, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        QList<QImage> doubled = ReadyImages(DoubleSizeName(fileName), 1);
        if (!doubled.isEmpty()) {
            QImage picture = doubled.takeFirst(); // the only copy: the ratio is set without a copy of the pixels
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
    }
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
