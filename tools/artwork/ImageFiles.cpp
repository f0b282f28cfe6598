// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <stdexcept>

namespace ImageFiles {
namespace {

// Appends the low byte first, as BMP and ICO store their numbers whatever the machine's own byte
// order: 0x1234 goes out as 34 12.
void PutU16(QByteArray& out, uint16_t v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void PutU32(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// Appends the 40-byte header shared by BMP files and icon images. A positive height means that
// rows follow from the bottom up, so callers write the last row first; icon callers pass twice the
// picture's height.
void PutInfoHeader(QByteArray& out, int width, int height, int bitCount, uint32_t imageBytes, int colours)
{
    PutU32(out, 40);
    PutU32(out, uint32_t(width));
    PutU32(out, uint32_t(height));
    PutU16(out, 1);
    PutU16(out, uint16_t(bitCount));
    PutU32(out, 0);            // BI_RGB: no compression
    PutU32(out, imageBytes);
    PutU32(out, 2835);         // 72 dots per inch
    PutU32(out, 2835);
    PutU32(out, uint32_t(colours));
    PutU32(out, 0);
}

// Bytes in one row, padded to a multiple of four as the format demands: 5 pixels at 24 bits are 15
// bytes and take 16, 33 pixels at 1 bit take 8.
int RowBytes(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// One bit per pixel, set where the screen shows through, with the leftmost pixel in the highest
// bit: x = 10 sets 0x20 in the row's second byte.
QByteArray AndMask(const QImage& img)
{
    const int rowBytes = RowBytes(img.width(), 1);
    QByteArray mask(rowBytes * img.height(), '\0');
    for (int y = 0; y < img.height(); ++y) {
        const int row = img.height() - 1 - y;
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) < 128)
                mask[row * rowBytes + x / 8] = char(uchar(mask[row * rowBytes + x / 8]) | (0x80 >> (x % 8)));
    }
    return mask;
}

// Builds one icon image in its fixed order: header, palette if it has 16 colours, colour rows,
// then mask. A palette of the wrong size throws, which also ends EncodeIco without a result.
QByteArray IconDib(const IconImage& icon)
{
    const QImage img = icon.image.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    QByteArray dib;
    const QByteArray mask = AndMask(img);
    if (icon.sixteenColours) {
        if (icon.palette.size() != 16)
            throw std::runtime_error("a 16-colour icon image needs 16 palette colours");
        const int rowBytes = RowBytes(w, 4);
        // The height counts colour rows and mask rows together. A 32 by 32 image states 64, with
        // 512 bytes of colour and 128 of mask.
        PutInfoHeader(dib, w, 2 * h, 4, uint32_t(rowBytes * h + mask.size()), 16);
        for (QRgb c : icon.palette) {
            dib.append(char(qBlue(c)));
            dib.append(char(qGreen(c)));
            dib.append(char(qRed(c)));
            dib.append('\0');
        }
        for (int y = h - 1; y >= 0; --y) {
            QByteArray row(rowBytes, '\0');
            for (int x = 0; x < w; ++x) {
                const QRgb p = img.pixel(x, y);
                // Transparent pixels carry index 0 (black) so that XOR with the screen leaves it unchanged.
                const int index = qAlpha(p) < 128 ? 0 : NearestIndex(icon.palette, p);
                // Two pixels share a byte, the left one in the high half: indices 3 and 10 give
                // 0x3A.
                row[x / 2] = char(uchar(row[x / 2]) | (x % 2 == 0 ? index << 4 : index));
            }
            dib.append(row);
        }
    } else {
        // Four bytes per pixel always end a row on a four-byte boundary, so these rows need no
        // padding.
        PutInfoHeader(dib, w, 2 * h, 32, uint32_t(4 * w * h + mask.size()), 0);
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x) {
                const QRgb p = img.pixel(x, y);
                // Colour left under a fully transparent pixel is written as black, so a reader
                // that combines by mask and XOR leaves the screen unchanged there.
                const bool clear = qAlpha(p) == 0;
                dib.append(char(clear ? 0 : qBlue(p)));
                dib.append(char(clear ? 0 : qGreen(p)));
                dib.append(char(clear ? 0 : qRed(p)));
                dib.append(char(qAlpha(p)));
            }
    }
    dib.append(mask);
    return dib;
}

} // namespace

// Green differences weigh most and blue least: being 10 off in red costs 300, in green 400. On a
// tie the lower index wins, and an empty palette yields 0.
int NearestIndex(const QVector<QRgb>& palette, QRgb colour)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < palette.size(); ++i) {
        const long dr = qRed(palette[i]) - qRed(colour);
        const long dg = qGreen(palette[i]) - qGreen(colour);
        const long db = qBlue(palette[i]) - qBlue(colour);
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

QByteArray EncodeBmp24(const QImage& image)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    const int rowBytes = RowBytes(w, 24);
    QByteArray out;
    out.append("BM");
    PutU32(out, uint32_t(14 + 40 + rowBytes * h));
    PutU32(out, 0);
    // Pixels start right after the 14-byte file header and the 40-byte info header, since 24-bit
    // images carry no palette.
    PutU32(out, 14 + 40);
    PutInfoHeader(out, w, h, 24, uint32_t(rowBytes * h), 0);
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        // The conversion to RGB32 above is what lets a row be read as QRgb values.
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            row[3 * x] = char(qBlue(line[x]));
            row[3 * x + 1] = char(qGreen(line[x]));
            row[3 * x + 2] = char(qRed(line[x]));
        }
        out.append(row);
    }
    return out;
}

QByteArray EncodeIco(const std::vector<IconImage>& images)
{
    QByteArray out;
    PutU16(out, 0);
    PutU16(out, 1);   // icon resource
    PutU16(out, uint16_t(images.size()));
    // All images are encoded first because the directory, written ahead of them, states each one's
    // size and offset.
    std::vector<QByteArray> dibs;
    for (const IconImage& icon : images)
        dibs.push_back(IconDib(icon));
    // The first image follows the 6-byte header and 16 bytes per directory entry, so with two
    // images it starts at 38.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const QImage& img = images[i].image;
        // The size has a single byte here, in which 0 stands for 256.
        out.append(char(img.width() >= 256 ? 0 : img.width()));
        out.append(char(img.height() >= 256 ? 0 : img.height()));
        out.append(char(images[i].sixteenColours ? 16 : 0));
        out.append('\0');
        PutU16(out, 1);
        PutU16(out, images[i].sixteenColours ? 4 : 32);
        PutU32(out, uint32_t(dibs[i].size()));
        PutU32(out, offset);
        offset += uint32_t(dibs[i].size());
    }
    for (const QByteArray& dib : dibs)
        out.append(dib);
    return out;
}

// Creates missing folders and replaces an existing file. A false result after opening can leave
// the file truncated or partly written.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The flush brings out errors that buffered writing would otherwise hide until the file is
    // closed.
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace ImageFiles
