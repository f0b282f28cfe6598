// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TImage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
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

namespace {

const QLatin1String DoubleSizeMark("@2x");

bool IsDoubleSize(const QString& fileName)
{
    return QFileInfo(fileName).completeBaseName().endsWith(DoubleSizeMark);
}

QPixmap Tagged(QPixmap picture, const QString& fileName)
{
    if (!picture.isNull() && IsDoubleSize(fileName))
        picture.setDevicePixelRatio(2.0);
    return picture;
}

} // namespace

QString PictureFileFor(const QString& fileName, qreal devicePixelRatio)
{
    if (devicePixelRatio <= 1.0)
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString doubled = fileName.left(fileName.size() - suffix.size() - (suffix.isEmpty() ? 0 : 1))
        + DoubleSizeMark + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    const bool found = doubled.startsWith(QLatin1Char(':')) ? QResource(doubled).isValid() : QFileInfo::exists(doubled);
    return found ? doubled : fileName;
}

namespace {

QPixmap DecodePicture(const QByteArray& content, const QString& fileName)
{
    QImage image = UnpackBitmap24(content);
    if (!image.isNull())
        return Tagged(QPixmap::fromImage(std::move(image)), fileName);
    QPixmap picture;
    picture.loadFromData(content, QFileInfo(fileName).suffix().toLatin1().constData());
    return Tagged(std::move(picture), fileName);
}

} // namespace

QPixmap ReadPicture(const QString& fileName)
{
    if (fileName.startsWith(QLatin1Char(':'))) {
        // A resource is unpacked once, straight into the bytes read here (QFile would copy it).
        const QResource resource(fileName);
        if (!resource.isValid())
            return QPixmap();
        return DecodePicture(resource.uncompressedData(), fileName);
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QPixmap();
    return DecodePicture(file.readAll(), fileName);
}

namespace {

// A picture that is a button, as assistive technology sees it.
class TAccessiblePictureButton : public QAccessibleWidget {
public:
    explicit TAccessiblePictureButton(TImage* image)
        : QAccessibleWidget(image, QAccessible::Button)
    {
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            static_cast<TImage*>(widget())->Press();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        return s;
    }
};

QAccessibleInterface* PictureButtonFactory(const QString& className, QObject* object)
{
    auto* image = qobject_cast<TImage*>(object);
    if (className == QLatin1String("TImage") && image && image->TabStop())
        return new TAccessiblePictureButton(image);
    return nullptr;
}

bool IsPressKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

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

void TImage::SetPointerShape(Qt::CursorShape shape)
{
    if (underMouse()) {
        FPointerShape.reset();
        setCursor(shape);
    } else {
        FPointerShape = shape;
    }
}

void TImage::enterEvent(QEnterEvent* event)
{
    if (FPointerShape) {
        setCursor(*FPointerShape);
        FPointerShape.reset();
    }
    QWidget::enterEvent(event);
}

void TImage::SetStretch(bool value)
{
    if (value == FStretch)
        return;
    FStretch = value;
    update();
}

void TImage::SetTabStop(bool value)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(PictureButtonFactory);
        return true;
    }();
    (void)factoryInstalled;
    // Tab only: a click with the pointer leaves the focus where it was, as it does today.
    setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
    update();
}

void TImage::Press()
{
    const QPoint middle = rect().center();
    DoMouseDown(Qt::LeftButton, Qt::NoModifier, middle.x(), middle.y());
    DoClick();
    DoMouseUp(Qt::LeftButton, Qt::NoModifier, middle.x(), middle.y());
}

void TImage::keyPressEvent(QKeyEvent* event)
{
    if (!TabStop() || !IsPressKey(event->key()) || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || FKeyHeld != 0)
        return;
    FKeyHeld = event->key();
    const QPoint middle = rect().center();
    DoMouseDown(Qt::LeftButton, event->modifiers(), middle.x(), middle.y());
}

void TImage::keyReleaseEvent(QKeyEvent* event)
{
    if (FKeyHeld == 0 || event->key() != FKeyHeld) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat())
        return;
    FKeyHeld = 0;
    const QPoint middle = rect().center();
    DoClick();
    DoMouseUp(Qt::LeftButton, event->modifiers(), middle.x(), middle.y());
}

void TImage::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TImage::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Leaving with the key still down is a press released outside: no click, the face returns.
    if (FKeyHeld != 0) {
        FKeyHeld = 0;
        const QPoint middle = rect().center();
        DoMouseUp(Qt::LeftButton, Qt::NoModifier, middle.x(), middle.y());
    }
    update();
}

void TImage::paintEvent(QPaintEvent* event)
{
    const QPixmap& picture = Picture();
    if (TabStop() && hasFocus()) {
        // The focus mark: a dotted frame inside the button's border, dark on the light faces.
        QPainter painter(this);
        if (!picture.isNull())
            painter.drawPixmap(rect(), picture);
        QPen pen(Qt::black, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
        return;
    }
    if (picture.isNull())
        return;
    QPainter painter(this);
    // A picture drawn for another density than the screen's is scaled smoothly (a 2x picture on
    // a screen at 1.5x); one of the screen's own density is copied as it is.
    if (picture.devicePixelRatio() != devicePixelRatioF())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture of the control's own size needs no scaling, only the plain copy.
    if (FStretch && picture.deviceIndependentSize().toSize() != size()) {
        painter.drawPixmap(rect(), picture);
        return;
    }
    // Qt's raster engine hands a copy under a clip of many rectangles (what the opaque controls
    // above leave of a background) to a pool of threads once it spans more than about 96 rows,
    // which costs more than the copy itself and leaves eight idle threads behind. Copied in bands
    // of at most 64 rows of the region to paint, it stays on this thread.
    // The limit counts the screen's pixels; the bands are in the control's, and a picture of
    // another density is read at its own.
    const int bandRows = std::max(1, int(64 / devicePixelRatioF()));
    const qreal ratio = picture.devicePixelRatio();
    const QRect pictureArea(QPoint(0, 0), picture.deviceIndependentSize().toSize());
    for (const QRect& part : event->region()) {
        const QRect area = part & pictureArea;
        for (int top = area.top(); top <= area.bottom(); top += bandRows) {
            const QRect band(area.left(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top));
            if (ratio == 1.0)
                painter.drawPixmap(band.topLeft(), picture, band);
            else
                painter.drawPixmap(QRectF(band), picture,
                                   QRectF(band.left() * ratio, band.top() * ratio, band.width() * ratio, band.height() * ratio));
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
