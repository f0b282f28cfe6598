// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Screen scale: the face and the pictures follow the window's device-pixel ratio while it runs,
// and on Wayland a window made anew takes a new output scale.
#include "nightglow3Unit.h"

#include "TLabel.h"
#include "WindowFonts.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWindow>

using WindowFonts::WindowFont;

void TForm1::DevicePixelRatioChanged(qreal ratio)
{
    if (ratio <= 0 || ratio == FPictureRatio)
        return;
    FPictureRatio = ratio;

    // The face: the bitmap one only at 1x. Labels keep their size and weight.
    setFont(WindowFont(11, false, ratio));
    for (TLabel* label : findChildren<TLabel*>()) {
        const QFont was = label->font();
        label->setFont(WindowFont(was.pixelSize(), was.bold(), ratio));
    }
    FitCreditLine();

    // The pictures: each read again, from the set for the new ratio, when it is next drawn.
    SetPictureLoaders();
}

void TForm1::WatchDevicePixelRatio()
{
    // A change while the window was hidden; the window itself is made anew only on a change
    // while it is shown (CheckDevicePixelRatio).
    DevicePixelRatioChanged(devicePixelRatioF());
    QWindow* window = windowHandle();
    if (!window || window == FWatchedWindow)
        return;
    FWatchedWindow = window;
    // Queued: the window's ratio is settled only once Qt has finished with the change.
    const auto check = [this] { QMetaObject::invokeMethod(this, [this] { CheckDevicePixelRatio(); }, Qt::QueuedConnection); };
    connect(window, &QWindow::screenChanged, this, check);
    const auto watchScreen = [this, check](QScreen* screen) {
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, check);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, check);
        connect(screen, &QScreen::geometryChanged, this, check);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, watchScreen);
}

void TForm1::CheckDevicePixelRatio()
{
    QWindow* window = windowHandle();
    if (!window)
        return;
    // The widget's ratio is its screen's, which Qt updates at once.
    DevicePixelRatioChanged(devicePixelRatioF());
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && isVisible()
        && window->devicePixelRatio() != devicePixelRatioF())
        RemapForNewScaleOnWayland();
}

void TForm1::RemapForNewScaleOnWayland()
{
    // Qt 6.4's wayland plugin sets a surface's buffer scale only when the surface enters an output:
    // after the scale of the output it is on changes, the window paints at the new ratio into a
    // buffer of the old one and shows a part of itself. A surface made anew gets the new scale.
    QWindow* window = windowHandle();
    hide();
    window->destroy();
    show();
}
