#include "TImage.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

const QPixmap& TImage::Picture() const
{
    if (!FPictureFile.isEmpty()) {
        FPicture.load(FPictureFile);
        FPictureFile.clear();
    }
    return FPicture;
}

void TImage::SetPicture(const QPixmap& picture)
{
    FPictureFile.clear();
    FPicture = picture;
    update();
}

void TImage::SetPictureFile(const QString& fileName)
{
    FPicture = QPixmap();
    FPictureFile = fileName;
    update();
}

void TImage::SetStretch(bool value)
{
    if (value == FStretch)
        return;
    FStretch = value;
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    const QPixmap& picture = Picture();
    if (picture.isNull())
        return;
    QPainter painter(this);
    // A picture of the control's own size needs no scaling, only the plain copy.
    if (FStretch && picture.size() != size())
        painter.drawPixmap(rect(), picture);
    else
        painter.drawPixmap(0, 0, picture);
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
