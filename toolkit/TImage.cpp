// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TImage.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResource>

#include <algorithm>

#include <cstdint>

namespace {

std::uint32_t LittleEndian(const uchar* at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

// An uncompressed 24-bit bitmap stored bottom-up, as 0xffRRGGBB pixels; a null image for any other
// content, which Qt's reader then takes.
QImage UnpackBitmap24(const QByteArray& file)
{
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    constexpr qsizetype HeaderSize = 14 + 40;
    if (file.size() < HeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return QImage();
    const std::uint32_t pixelsAt = LittleEndian(bytes + 10, 4);
    const std::uint32_t infoSize = LittleEndian(bytes + 14, 4);
    const auto width = static_cast<std::int32_t>(LittleEndian(bytes + 18, 4));
    const auto height = static_cast<std::int32_t>(LittleEndian(bytes + 22, 4));
    const std::uint32_t planes = LittleEndian(bytes + 26, 2);
    const std::uint32_t bitsPerPixel = LittleEndian(bytes + 28, 2);
    const std::uint32_t compression = LittleEndian(bytes + 30, 4);
    if (infoSize < 40 || planes != 1 || bitsPerPixel != 24 || compression != 0 || width <= 0 || height <= 0
        || width > 32767 || height > 32767)
        return QImage();
    const qsizetype stride = (static_cast<qsizetype>(width) * 3 + 3) & ~qsizetype(3);
    if (pixelsAt < 14 + infoSize || pixelsAt > static_cast<std::uint64_t>(file.size())
        || (file.size() - pixelsAt) / stride < height)
        return QImage();

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    for (int y = 0; y < height; ++y) {
        const uchar* source = bytes + pixelsAt + static_cast<qsizetype>(height - 1 - y) * stride;
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, source += 3)
            target[x] = qRgb(source[2], source[1], source[0]);
    }
    return image;
}

} // namespace

QPixmap ReadPicture(const QString& fileName)
{
    QByteArray content;
    if (fileName.startsWith(QLatin1Char(':'))) {
        // A resource is unpacked once, straight into the bytes read here (QFile would copy it).
        const QResource resource(fileName);
        if (!resource.isValid())
            return QPixmap();
        content = resource.uncompressedData();
    } else {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return QPixmap();
        content = file.readAll();
    }
    QImage image = UnpackBitmap24(content);
    if (!image.isNull())
        return QPixmap::fromImage(std::move(image));
    QPixmap picture;
    picture.loadFromData(content, QFileInfo(fileName).suffix().toLatin1().constData());
    return picture;
}

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

const QPixmap& TImage::Picture() const
{
    if (FLoader && FPicture.isNull())
        FPicture = FLoader();
    return FPicture;
}

void TImage::SetPicture(const QPixmap& picture)
{
    FLoader = nullptr;
    FPicture = picture;
    update();
}

void TImage::SetPictureFile(const QString& fileName)
{
    SetPictureLoader([fileName] { return ReadPicture(fileName); });
}

void TImage::SetPictureLoader(std::function<QPixmap()> loader)
{
    FPicture = QPixmap();
    FLoader = std::move(loader);
    update();
}

void TImage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (FLoader)
        FPicture = QPixmap(); // read again when it is next shown
}

void TImage::SetStretch(bool value)
{
    if (value == FStretch)
        return;
    FStretch = value;
    update();
}

void TImage::paintEvent(QPaintEvent* event)
{
    const QPixmap& picture = Picture();
    if (picture.isNull())
        return;
    QPainter painter(this);
    // A picture of the control's own size needs no scaling, only the plain copy.
    if (FStretch && picture.size() != size()) {
        painter.drawPixmap(rect(), picture);
        return;
    }
    // Qt's raster engine hands a copy under a clip of many rectangles (what the opaque controls
    // above leave of a background) to a pool of threads once it spans more than about 96 rows,
    // which costs more than the copy itself and leaves eight idle threads behind. Copied in bands
    // of at most 64 rows of the region to paint, it stays on this thread.
    constexpr int BandRows = 64;
    const QRect pictureArea(QPoint(0, 0), picture.size());
    for (const QRect& part : event->region()) {
        const QRect area = part & pictureArea;
        for (int top = area.top(); top <= area.bottom(); top += BandRows) {
            const QRect band(area.left(), top, area.width(), std::min(BandRows, area.bottom() + 1 - top));
            painter.drawPixmap(band.topLeft(), picture, band);
        }
    }
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    DoMouseDown(event->button(), event->modifiers(), at.x(), at.y());
    event->accept();
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second press of a double click is a press like any other.
    mousePressEvent(event);
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers shift = event->modifiers();
    event->accept();
    if (button == Qt::LeftButton && rect().contains(at))
        DoClick();
    DoMouseUp(button, shift, at.x(), at.y());
}

void TImage::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    DoMouseMove(event->modifiers(), at.x(), at.y());
    event->accept();
}

void TImage::DoMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TImage::DoMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TImage::DoMouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TImage::DoClick()
{
    if (OnClick)
        OnClick(this);
}
