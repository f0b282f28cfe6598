// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A picture control: paints its picture, if any, and takes the pointer over its whole rectangle.
#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

// Without a picture it draws nothing, yet still receives the pointer; controls created later lie
// above earlier ones. A press gives OnMouseDown; the release gives OnClick (left button, released
// inside the rectangle) and then OnMouseUp. Pointer movement gives OnMouseMove with or without a
// button held. Coordinates are pixels within the control.
//
// A picture that serves as a button (SetTabStop) is reached with Tab, shows a dotted focus mark,
// and Space or Enter work as the left button at the control's middle: the key's press gives
// OnMouseDown, its release OnClick and then OnMouseUp. To assistive technology it is a push
// button named by its accessible name, whose press action is a click.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    const QPixmap& Picture() const;
    void SetPicture(const QPixmap& picture);
    // The picture from a loader: read when it is first needed (shown or asked for) and let go
    // again when the control is hidden, so that of many stacked pictures only the one shown holds
    // its pixels, and a hidden window none. A control hidden on its own lets go once the event
    // that hid it is over, so that one hidden and shown again in the same step (a stack of pictures
    // that hides them all and shows one) reads it once; one whose window is hidden lets go at once.
    void SetPictureLoader(std::function<QPixmap()> loader);
    // A picture drawn from `count` bands of whole rows, top to bottom, all as high as the first
    // but the last (a large picture packed in parts): a band is read when a part of it is drawn
    // and let go once the drawing is done, so that the control holds none of its pixels between
    // drawings. Picture() still gives the whole picture, from the picture loader. The bands are
    // copied as they are: where they do not cover the control exactly, or are not of the screen's
    // density, the whole picture is drawn instead. A picture or loader set afterwards ends them.
    void SetBandLoader(int count, std::function<QPixmap(int band)> loader);
    // Bands read so far, for the checks.
    int BandsRead() const { return FBandsRead; }

    // Whether the picture's pixels are held now (a picture set outright always is).
    bool PictureLoaded() const { return !FLoader || !FPicture.isNull(); }

    // Stretch the picture to the control; otherwise it is drawn at its own size at the top left.
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);

    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value);

    // A click as the keyboard gives it: mouse-down, click and mouse-up at the middle.
    void Press();

    // The pointer's shape over the picture. It is made when the pointer first comes over the
    // control: a shape the window never needs is never asked of the display.
    void SetPointerShape(Qt::CursorShape shape);

    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>
        OnMouseDown;
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>
        OnMouseUp;
    std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseMove;
    std::function<void(QObject* Sender)> OnClick;

protected:
    virtual void DoMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void DoMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void DoMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    virtual void DoClick();

    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void LetPictureGo();
    bool DrawBands(const QRegion& region);
    void DrawPart(QPainter& painter, const QPixmap& picture, const QRect& area, int pictureTop) const;

    mutable QPixmap FPicture;
    std::function<QPixmap()> FLoader;
    std::function<QPixmap(int)> FBandLoader;
    int FBandCount = 0;
    int FBandHeight = 0; // logical rows of every band but the last, once the first has been read
    QSize FBandsSize;    // the bands stacked, logical
    qreal FBandRatio = 1.0;
    int FBandsRead = 0;
    bool FLetGoPending = false; // hidden on its own: lets go after this event unless shown again
    bool FStretch = false;
    int FKeyHeld = 0; // the key that holds the button down, 0 when none
    std::optional<Qt::CursorShape> FPointerShape; // until the pointer first comes over
};
