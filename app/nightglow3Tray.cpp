// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Notification area and animation: hiding, restoring, ending, the taskbar, the picture animation.
#include "nightglow3Unit.h"

#include "Lunation.h"
#include "TImage.h"
#include "TTimer.h"
#include "TTrayHost.h"
#include "TTrayIcon.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>

#ifdef NIGHTGLOW_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

#include <algorithm>
#include <vector>

namespace {

#ifdef NIGHTGLOW_HAVE_XCB

// The three atoms of the window-manager state, asked of the X server once per connection: all
// three requests go out together, and later calls need no round trip for them.
struct TStateAtoms {
    xcb_atom_t State = XCB_ATOM_NONE;
    xcb_atom_t SkipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t SkipPager = XCB_ATOM_NONE;
};

const TStateAtoms& StateAtoms(xcb_connection_t* connection)
{
    static xcb_connection_t* cachedFor = nullptr;
    static TStateAtoms atoms;
    if (cachedFor == connection && atoms.State != XCB_ATOM_NONE)
        return atoms;
    const char* const names[] = {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};
    xcb_intern_atom_cookie_t cookies[3];
    for (int i = 0; i < 3; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    xcb_atom_t* const targets[] = {&atoms.State, &atoms.SkipTaskbar, &atoms.SkipPager};
    for (int i = 0; i < 3; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        *targets[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    cachedFor = connection;
    return atoms;
}

// Adds or removes "skip taskbar" and "skip pager" in the window's _NET_WM_STATE: on the property
// itself, which the window manager reads when it maps the window, and by the message to the root
// window that it heeds while the window is managed.
void SetSkipTaskbar(QWidget* window, bool skip)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const TStateAtoms& atomsOfState = StateAtoms(connection);
    const xcb_atom_t state = atomsOfState.State;
    const xcb_atom_t skipTaskbar = atomsOfState.SkipTaskbar;
    const xcb_atom_t skipPager = atomsOfState.SkipPager;
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE || skipPager == XCB_ATOM_NONE)
        return;

    std::vector<xcb_atom_t> atoms;
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(first, first + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    for (xcb_atom_t atom : {skipTaskbar, skipPager}) {
        const auto at = std::find(atoms.begin(), atoms.end(), atom);
        if (skip && at == atoms.end())
            atoms.push_back(atom);
        else if (!skip && at != atoms.end())
            atoms.erase(at);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = state;
    message.data.data32[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    message.data.data32[1] = skipTaskbar;
    message.data.data32[2] = skipPager;
    message.data.data32[3] = 1; // from a normal application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

#else

void SetSkipTaskbar(QWidget*, bool) {}

#endif

} // namespace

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
    // Some taskbars read a window's taskbar state only when it maps: take the window down, drop the
    // state while it is unmapped, and map it again, minimized.
    if (!isHidden())
        hide();
    ApplyTaskbarPresence();
    showMinimized();
}

void TForm1::StartWaitingForTray(TWaitEnd end)
{
    FHidePending = true;
    FWaitEnd = end;
    FTrayWait->start(NotificationAreaWait);
    // The host's own announcements are watched all the time; while waiting, ask a few times a
    // second as well, for hosts that come without a word.
    TTrayHost::Shared()->SetPolling(true);
}

void TForm1::StopWaitingForTray()
{
    if (!FHidePending)
        return;
    FHidePending = false;
    FTrayWait->stop();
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
        // into the one that has come.
        if (State.HiddenInTray == 1 && !isHidden())
            HideIntoTray();
        return;
    }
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
    if (isHidden() || isMinimized() || State.HiddenInTray == 1) {
        Open1Click(this);
        return;
    }
    raise();
    activateWindow();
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
    SetSkipTaskbar(this, !FMinimizedForWantOfTray);
}

void TForm1::KeepOffTaskbar(QWidget* window, bool off)
{
    SetSkipTaskbar(window, off);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Some window managers drop the state on hide; set it again each time the window comes back.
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
