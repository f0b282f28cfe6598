// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Notification area and animation: hiding, restoring, ending, the taskbar, the picture animation.
#include "nightglow3Unit.h"

#include "Lunation.h"
#include "TImage.h"
#include "TTimer.h"
#include "TTrayHost.h"
#include "TTrayIcon.h"
#include "X11WindowState.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>

#include <QApplication>

#include <algorithm>

void TForm1::Timer1Timer(QObject*)
{
    auto& phaseSlots = State.PhaseSlots;
    for (int slot = Lunation::FirstSlot; slot <= Lunation::LastSlot; ++slot)
        if (TImage* picture = phaseSlots[static_cast<std::size_t>(slot)].Picture)
            picture->hide();

    const int target = std::clamp<int>(State.TargetSlot, Lunation::FirstSlot, Lunation::LastSlot);
    int shown = std::clamp<int>(State.ShownSlot, Lunation::FirstSlot, Lunation::LastSlot);
    if (shown < target)
        ++shown;
    else if (shown > target)
        --shown;
    State.ShownSlot = shown;

    if (TImage* picture = phaseSlots[static_cast<std::size_t>(shown)].Picture)
        picture->show();

    if (shown == target) {
        Timer1->SetEnabled(false);
        if (State.HiddenInTray == 1)
            HideIntoTray();
    }
}

void TForm1::Button2Click(QObject*)
{
    State.HiddenInTray = 1;
    HideIntoTray();
}

void TForm1::Open1Click(QObject*)
{
    StopWaitingForTray();
    Traymoon->HideApplication();
    FMinimizedForWantOfTray = false;
    Traymoon->RestoreApplication();
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    State.HiddenInTray = 0;
}

void TForm1::Close1Click(QObject*)
{
    close();
}

void TForm1::Button3Click(QObject*)
{
    close();
}

bool TForm1::TrayPresent() const
{
    return NotificationAreaAvailable && NotificationAreaAvailable();
}

void TForm1::HideIntoTray()
{
    if (TrayPresent()) {
        StopWaitingForTray();
        // A window minimized for want of a notification area goes into it as it is: "Open" brings
        // it back as a normal window (un-minimizing it here would map it again on X11).
        FMinimizedForWantOfTray = false;
        Traymoon->HideApplication();
        return;
    }
    // Waiting for a notification area: the window stays as it is until one comes or the wait ends.
    if (FHidePending)
        return;
    // Where the window system never says the window is minimized, the record stands: minimizing
    // again would map the window anew at each arrival of the animation.
    if (!FMinimizedForWantOfTray || (WindowSystemReportsMinimized && !isMinimized()))
        MinimizeForWantOfTray();
}

void TForm1::MinimizeForWantOfTray()
{
    StopWaitingForTray();
    FMinimizedForWantOfTray = true;
    State.HiddenInTray = 1;
    // Some taskbars read a window's taskbar state only when it maps: a window mapped without its
    // entry is taken down, gets the entry while it is unmapped, and is mapped again, minimized.
    if (!isHidden() && !FMappedWithEntry)
        hide();
    ApplyTaskbarPresence();
    showMinimized();
}

void TForm1::StartWaitingForTray(TWaitEnd end)
{
    FHidePending = true;
    FWaitEnd = end;
    FTrayWait->SetEnabled(false); // a wait that starts again runs its whole time
    FTrayWait->SetEnabled(true);
    // The host's own announcements are watched all the time; while waiting, ask a few times a
    // second as well, for hosts that come without a word.
    TTrayHost::Shared()->SetPolling(true);
}

void TForm1::StopWaitingForTray()
{
    if (!FHidePending)
        return;
    FHidePending = false;
    FTrayWait->SetEnabled(false);
    TTrayHost::Shared()->SetPolling(false);
}

void TForm1::TrayWaitTimer(QObject*)
{
    const TWaitEnd end = FWaitEnd;
    StopWaitingForTray();
    if (State.HiddenInTray != 1)
        return;
    if (TrayPresent())
        HideIntoTray();
    else if (end == TWaitEnd::Minimize)
        MinimizeForWantOfTray();
    else
        State.HiddenInTray = 0; // it stays shown, as after "Open"
}

void TForm1::NotificationAreaChanged()
{
    if (TrayPresent()) {
        // A start that waits to hide, or a window minimized for want of a notification area, goes
        // into the one that has come; a window that stays gives up its taskbar entry. (Not one
        // that goes: openbox answers a state change of an iconic window with a WM_STATE that can
        // come after the window has been withdrawn, and maps it iconic when it is next shown.)
        if (State.HiddenInTray == 1 && !isHidden())
            HideIntoTray();
        else if (!isHidden())
            ApplyTaskbarPresence();
        return;
    }
    if (!isHidden())
        ApplyTaskbarPresence(); // the taskbar is the way back now
    if (State.HiddenInTray == 1 && isHidden()) {
        // Hidden into a notification area that is no more: the window comes back so that it can
        // be reached, and goes back if the area returns soon, as after a panel restart.
        FMinimizedForWantOfTray = false;
        Traymoon->RestoreApplication();
        StartWaitingForTray(TWaitEnd::StayShown);
    } else if (isMinimized() && !FMinimizedForWantOfTray) {
        // Minimized with the notification area as the way back, which has gone.
        MinimizeForWantOfTray();
    }
}

void TForm1::BringForward(const QByteArray& ActivationToken)
{
    // The user has asked for the window; a start that was to hide does not hide it after all.
    State.MinimizePending = 0;
    StopWaitingForTray();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        BringForwardOnWayland(ActivationToken);
        return;
    }
    if (isHidden() || isMinimized() || State.HiddenInTray == 1)
        Open1Click(this);
    raise();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        BringForwardOnX11(ActivationToken);
    else
        activateWindow();
}

void TForm1::BringForwardOnX11(const QByteArray& startupId)
{
    // raise() and activateWindow() carry the time of the last event this program saw, which a
    // window manager that prevents focus stealing (mutter) takes as too old: it only marks the
    // window as wanting attention. The request comes from the user's new start, so the window is
    // activated on the user's behalf.
    activateWindow();
    X11WindowState::Activate(this, startupId);
    BringMessageForward();
}

void TForm1::BringMessageForward()
{
    // An open message box holds the program: it is what the user must see.
    if (QWidget* box = QApplication::activeModalWidget()) {
        box->raise();
        box->activateWindow();
        X11WindowState::Activate(box, QByteArray());
    }
}

bool TForm1::TaskbarEntry() const
{
    return FMinimizedForWantOfTray || !TrayPresent();
}

void TForm1::BringForwardOnWayland(const QByteArray& ActivationToken)
{
    // A compositor gives the focus to another client's window only with a token from the
    // launcher; Qt's wayland plugin takes it from the environment when the window asks to be
    // activated, and when a window maps.
    if (ActivationToken.isEmpty())
        qunsetenv("XDG_ACTIVATION_TOKEN"); // nothing stale from an earlier request
    else
        qputenv("XDG_ACTIVATION_TOKEN", ActivationToken);
    // Minimized or not, the window system does not say: a window that was put away maps anew.
    if (isHidden() || State.HiddenInTray == 1 || FMinimizedForWantOfTray) {
        Open1Click(this);
    } else {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
    }
    activateWindow();
}

void TForm1::ApplyTaskbarPresence()
{
    X11WindowState::SetTaskbarEntry(this, TaskbarEntry());
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Some window managers drop the state on hide; set it again each time the window comes back,
    // before it maps.
    FMappedWithEntry = TaskbarEntry();
    ApplyTaskbarPresence();
    UpdateBlinking();
    WatchDevicePixelRatio();
}

void TForm1::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    UpdateBlinking();
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    UpdateBlinking();
    if (FMinimizedForWantOfTray && !isMinimized() && WindowSystemReportsMinimized) {
        // Brought back from the taskbar: the window is shown again, and off the taskbar.
        FMinimizedForWantOfTray = false;
        State.HiddenInTray = 0;
        ApplyTaskbarPresence();
    } else if (isMinimized() && !FMinimizedForWantOfTray && !TrayPresent()) {
        // Minimized by the window manager (its title-bar button) with no notification area to come
        // back from: it needs the taskbar entry. Once the window manager has finished minimizing.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isMinimized() && !FMinimizedForWantOfTray && !TrayPresent())
                    MinimizeForWantOfTray();
            },
            Qt::QueuedConnection);
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The one way out: the close box, the Exit button and the menu's Exit all end here.
    event->accept();
    Traymoon->SetIconVisible(false);
    for (TTimer* timer : {Timer1, Timer2, Timer3, Timer4, Timer5})
        timer->SetEnabled(false);
    StopWaitingForTray();
    if (!FClosing) {
        FClosing = true;
        // Quit once this close has finished, so that nothing still open can refuse it.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
}
