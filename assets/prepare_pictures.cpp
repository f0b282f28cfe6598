// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: turns pictures and icons into the ready-to-draw form the program embeds, so
// that no picture is decoded or converted pixel by pixel and no image plugin is loaded.
// usage: nightglow-prepare-pictures <output folder> [--bands N] <picture or icon file>...
// For a file X it writes X.px: every image of X (an icon holds one per size), one after the other,
// each a header of four little-endian 32-bit words (the tag "NGPX", width, height, QImage format)
// and its rows top to bottom, 4 bytes a pixel: opaque pictures as Format_RGB32, anything with
// transparency as Format_ARGB32_Premultiplied, the forms Qt draws onto a window as they are.
// After --bands N each following picture is cut into N bands of whole rows instead, top to
// bottom, all as high as the first but the last: X.band0.px to X.band<N-1>.px, so that a part of
// a large picture can be unpacked without the rest.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstdio>

namespace {

void Append(QByteArray& bytes, const QImage& source)
{
    const QImage image = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                          : QImage::Format_RGB32);
    const quint32 header[4] = {0x5850474e /* "NGPX" */, static_cast<quint32>(image.width()),
                               static_cast<quint32>(image.height()), static_cast<quint32>(image.format())};
    char words[16];
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(header[i], words + 4 * i);
    bytes.append(words, 16);
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    // Unchanged output keeps its time stamp, so that the resources are not rebuilt for nothing.
    if (out.open(QIODevice::ReadOnly) && out.readAll() == bytes)
        return true;
    out.close();
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: nightglow-prepare-pictures <output folder> <file>...\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (!output.exists() && !QDir().mkpath(output.path()))
        return 1;
    int bands = 0;
    for (int i = 2; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--bands" && i + 1 < argc) {
            bands = QByteArray(argv[++i]).toInt();
            continue;
        }
        const QString file = QString::fromLocal8Bit(argv[i]);
        if (bands > 0) {
            const QImage image = QImageReader(file).read();
            if (image.isNull() || image.height() < bands) {
                std::fprintf(stderr, "nightglow-prepare-pictures: cannot cut %s into %d bands\n", qPrintable(file), bands);
                return 1;
            }
            const int rows = (image.height() + bands - 1) / bands;
            if ((bands - 1) * rows >= image.height()) {
                std::fprintf(stderr, "nightglow-prepare-pictures: %s is too low for %d bands\n", qPrintable(file), bands);
                return 1;
            }
            for (int band = 0; band < bands; ++band) {
                QByteArray bytes;
                const int top = band * rows;
                Append(bytes, image.copy(0, top, image.width(), std::min(rows, image.height() - top)));
                const QString name = QFileInfo(file).fileName() + QStringLiteral(".band%1.px").arg(band);
                if (!Write(output.filePath(name), bytes)) {
                    std::fprintf(stderr, "nightglow-prepare-pictures: cannot write %s\n", qPrintable(name));
                    return 1;
                }
            }
            continue;
        }
        QImageReader reader(file);
        QByteArray bytes;
        int count = 0;
        do {
            const QImage image = reader.read();
            if (image.isNull())
                break;
            Append(bytes, image);
            ++count;
        } while (reader.jumpToNextImage());
        if (count == 0) {
            std::fprintf(stderr, "nightglow-prepare-pictures: cannot read %s: %s\n", qPrintable(file),
                         qPrintable(reader.errorString()));
            return 1;
        }
        const QString name = QFileInfo(file).fileName() + QStringLiteral(".px");
        if (!Write(output.filePath(name), bytes)) {
            std::fprintf(stderr, "nightglow-prepare-pictures: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
