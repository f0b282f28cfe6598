// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Assets.h"

#include <QFile>
#include <QList>
#include <QPixmap>
#include <QResource>
#include <QtEndian>

#include <cstdint>
#include <cstring>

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

// Band k of a picture packed in bands.
QString BandName(const QString& fileName, int band)
{
    return fileName + QStringLiteral(".band%1").arg(band);
}

bool IsStored(const QString& readyName)
{
    return QResource(QStringLiteral(":/ready/") + readyName + QStringLiteral(".px")).isValid();
}

// A picture packed in bands, put together into memory of its own; null when it has none.
QImage JoinedBands(const QString& fileName)
{
    QList<QImage> bands;
    int height = 0;
    for (int band = 0;; ++band) {
        const QList<QImage> images = ReadyImages(BandName(fileName, band), 1);
        if (images.isEmpty())
            break;
        if (!bands.isEmpty() && (images.first().width() != bands.first().width()
                                 || images.first().format() != bands.first().format()))
            return {};
        height += images.first().height();
        bands.append(images.first());
    }
    if (bands.isEmpty())
        return {};
    QImage joined(bands.first().width(), height, bands.first().format());
    int top = 0;
    for (const QImage& band : bands) {
        for (int y = 0; y < band.height(); ++y)
            std::memcpy(joined.scanLine(top + y), band.constScanLine(y), std::size_t(band.bytesPerLine()));
        top += band.height();
    }
    return joined;
}

// The picture for a ratio, whole or in bands: the double-size one above 1x where there is one.
QString NameForRatio(const QString& fileName, qreal devicePixelRatio);

const QLatin1String DoubleSizeMark("@2x");

// "name@2x.suffix" for "name.suffix".
QString DoubleSizeName(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName + DoubleSizeMark : fileName.left(dot) + DoubleSizeMark + fileName.mid(dot);
}

QString NameForRatio(const QString& fileName, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        const QString doubled = DoubleSizeName(fileName);
        if (IsStored(doubled) || IsStored(BandName(doubled, 0)))
            return doubled;
    }
    return fileName;
}

qreal RatioOf(const QString& readyName)
{
    return readyName.contains(DoubleSizeMark) ? 2.0 : 1.0;
}

} // namespace

namespace Assets {

QString Path(const QString& fileName)
{
    return QStringLiteral(":/assets/") + fileName;
}

QImage ReadyPicture(const QString& fileName, qreal devicePixelRatio)
{
    const QString name = NameForRatio(fileName, devicePixelRatio);
    QList<QImage> images = ReadyImages(name, 1);
    QImage picture = images.isEmpty() ? JoinedBands(name) : images.takeFirst();
    // The only copy: the ratio is set without a copy of the pixels.
    if (!picture.isNull() && RatioOf(name) != RatioOf(fileName))
        picture.setDevicePixelRatio(RatioOf(name));
    return picture;
}

int ReadyBandCount(const QString& fileName, qreal devicePixelRatio)
{
    const QString name = NameForRatio(fileName, devicePixelRatio);
    int bands = 0;
    while (IsStored(BandName(name, bands)))
        ++bands;
    return bands;
}

QImage ReadyBand(const QString& fileName, qreal devicePixelRatio, int band)
{
    const QString name = NameForRatio(fileName, devicePixelRatio);
    QList<QImage> images = ReadyImages(BandName(name, band), 1);
    if (images.isEmpty())
        return {};
    QImage picture = images.takeFirst();
    if (RatioOf(name) != RatioOf(fileName))
        picture.setDevicePixelRatio(RatioOf(name));
    return picture;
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
