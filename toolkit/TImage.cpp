// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TImage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QMetaObject>

#include <algorithm>
#include <vector>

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
    FBandLoader = nullptr;
    FBandCount = 0;
    FPicture = picture;
    update();
}

void TImage::SetPictureLoader(std::function<QPixmap()> loader)
{
    FPicture = QPixmap();
    FLoader = std::move(loader);
    FBandLoader = nullptr;
    FBandCount = 0;
    update();
}

void TImage::SetBandLoader(int count, std::function<QPixmap(int band)> loader)
{
    FBandLoader = count > 0 ? std::move(loader) : nullptr;
    FBandCount = FBandLoader ? count : 0;
    FBandHeight = 0;
    update();
}

void TImage::LetPictureGo()
{
    if (FLoader)
        FPicture = QPixmap(); // read again when it is next drawn
}

void TImage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!FLoader || FPicture.isNull())
        return;
    if (!isHidden()) {
        LetPictureGo(); // its window is going away: nothing of it is drawn until it comes back
        return;
    }
    // Hidden on its own: it may be shown again before anything is drawn. Posted at normal
    // priority, this comes before the drawing of the step, which Qt posts at low priority.
    if (FLetGoPending)
        return;
    FLetGoPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FLetGoPending = false;
            if (!isVisible())
                LetPictureGo();
        },
        Qt::QueuedConnection);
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
    if (FBandCount > 0 && !(TabStop() && hasFocus()) && DrawBands(event->region()))
        return;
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
    const QRect pictureArea(QPoint(0, 0), picture.deviceIndependentSize().toSize());
    for (const QRect& part : event->region())
        DrawPart(painter, picture, part & pictureArea, 0);
}

void TImage::DrawPart(QPainter& painter, const QPixmap& picture, const QRect& area, int pictureTop) const
{
    // Qt's raster engine hands a copy under a clip of many rectangles (what the opaque controls
    // above leave of a background) to a pool of threads once it spans more than about 96 rows,
    // which costs more than the copy itself and leaves eight idle threads behind. Copied in bands
    // of at most 64 rows of the region to paint, it stays on this thread.
    // The limit counts the screen's pixels; the bands are in the control's, and a picture of
    // another density is read at its own. The picture's row 0 lies at pictureTop in the control.
    const int bandRows = std::max(1, int(64 / devicePixelRatioF()));
    const qreal ratio = picture.devicePixelRatio();
    for (int top = area.top(); top <= area.bottom(); top += bandRows) {
        const QRect band(area.left(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top));
        const QRect source = band.translated(0, -pictureTop);
        if (ratio == 1.0)
            painter.drawPixmap(band.topLeft(), picture, source);
        else
            painter.drawPixmap(QRectF(band), picture,
                               QRectF(source.left() * ratio, source.top() * ratio, source.width() * ratio,
                                      source.height() * ratio));
    }
}

bool TImage::DrawBands(const QRegion& region)
{
    // The bands of this drawing only, each read once.
    std::vector<QPixmap> bands(static_cast<std::size_t>(FBandCount));
    const auto band = [&](int k) -> const QPixmap& {
        QPixmap& held = bands[static_cast<std::size_t>(k)];
        if (held.isNull()) {
            held = FBandLoader(k);
            ++FBandsRead;
        }
        return held;
    };
    if (FBandHeight == 0) {
        const QPixmap& first = band(0);
        const QPixmap& last = band(FBandCount - 1);
        const QSize one = first.deviceIndependentSize().toSize();
        if (one.isEmpty() || last.deviceIndependentSize().width() != one.width())
            return false;
        FBandHeight = one.height();
        FBandsSize = QSize(one.width(), one.height() * (FBandCount - 1) + last.deviceIndependentSize().toSize().height());
        FBandRatio = first.devicePixelRatio();
    }
    // Only copied as they are: scaled, each band would be smoothed without its neighbours' rows and
    // show its edges; and they must cover the control.
    if (FBandsSize != size() || FBandRatio != devicePixelRatioF())
        return false;
    // One band at a time, let go before the next is read.
    QPainter painter(this);
    const QRect bounds = region.boundingRect() & rect();
    for (int k = bounds.top() / FBandHeight; !bounds.isEmpty() && k <= std::min(FBandCount - 1, bounds.bottom() / FBandHeight); ++k) {
        const int top = k * FBandHeight;
        const QRegion inBand = region & QRect(0, top, width(), FBandHeight);
        if (inBand.isEmpty())
            continue;
        for (const QRect& area : inBand)
            DrawPart(painter, band(k), area, top);
        bands[static_cast<std::size_t>(k)] = QPixmap();
    }
    return true;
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
