// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A top-level window's standing with an X11 window manager: its taskbar and switcher entry, whether
// it may be minimized, and a raise the user asked for from another process.
#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

class QWidget;

// Every call does nothing off X11 (Wayland, offscreen) or without a native window.
namespace X11WindowState {

// Adds or removes "skip taskbar" and "skip pager" in the window's _NET_WM_STATE: on the property,
// which the window manager reads when it maps the window, and by the message it heeds while the
// window is managed. Skipped windows are left out of taskbars and of the switchers (mutter's
// Alt+Tab, overview and dash among them).
void SetSkipTaskbar(QWidget* window, bool skip);

// Adds or removes the minimize function and button in the window's _MOTIF_WM_HINTS, from which
// mutter and others derive _NET_WM_ACTION_MINIMIZE: a window without it cannot be minimized there.
void SetMinimizable(QWidget* window, bool minimizable);

// The two together: a window with a taskbar entry can be minimized into it and found in the
// switcher; a window without one skips both and offers no minimize.
void SetTaskbarEntry(QWidget* window, bool entry);

// The _MOTIF_WM_HINTS words (flags, functions, decorations, input mode, status) with the
// minimize function and decoration added or removed; missing words count as zero.
QList<std::uint32_t> MotifHintsWithMinimize(QList<std::uint32_t> hints, bool minimizable);

// Raises and focuses a managed window for a request the user made elsewhere (another start of the
// program): _NET_ACTIVE_WINDOW as a pager sends it, with a current server time, which mutter's
// focus-stealing prevention lets through where the last event this program saw would be too old.
// startupId, when not empty, is the launch that asked (DESKTOP_STARTUP_ID): the window takes it as
// its _NET_STARTUP_ID, and the launcher hears that the launch is complete.
void Activate(QWidget* window, const QByteArray& startupId);

// The startup-notification message that ends the launch with this id, with the id's quotes,
// backslashes and spaces escaped; it goes to the root window in pieces of 20 bytes, its final NUL
// included.
QByteArray StartupCompleteMessage(const QByteArray& startupId);

} // namespace X11WindowState
