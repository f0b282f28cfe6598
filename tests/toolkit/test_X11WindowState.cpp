// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 window state's pure parts: the minimize bits of _MOTIF_WM_HINTS and the message that
// completes a launch. The X side itself is tried under mutter by the end-to-end checks.
#include "X11WindowState.h"

#include <gtest/gtest.h>

#include <QWidget>

using X11WindowState::MotifHintsWithMinimize;

// Words: flags (1 functions, 2 decorations), functions (1 all, 2 resize, 4 move, 8 minimize,
// 16 maximize, 32 close), decorations (1 all, 2 border, 8 title, 16 menu, 32 minimize), input
// mode, status; a set "all" bit turns the other bits into the ones taken away (Motif's mwmutil.h).
TEST(X11WindowState, MinimizeBitsOfTheMotifHints)
{
    const struct {
        const char* what;
        QList<std::uint32_t> before;
        bool minimizable;
        QList<std::uint32_t> after;
    } cases[] = {
        // Qt's hints for a title bar with a system menu and a close box, no minimize button.
        {"Qt's window without minimize gets it", {3, 0x26, 0x1a, 0, 0}, true, {3, 0x2e, 0x3a, 0, 0}},
        {"and loses it again", {3, 0x2e, 0x3a, 0, 0}, false, {3, 0x26, 0x1a, 0, 0}},
        {"already minimizable stays so", {3, 0x2e, 0x3a, 0, 0}, true, {3, 0x2e, 0x3a, 0, 0}},
        {"no hints at all allow everything", {}, true, {0, 0, 0, 0, 0}},
        {"no hints: minimize taken away alone", {}, false, {3, 9, 33, 0, 0}},
        {"\"all but\" words: minimize taken away", {3, 1, 1, 0, 0}, false, {3, 9, 33, 0, 0}},
        {"\"all but minimize\" words: given back", {3, 9, 33, 0, 0}, true, {3, 1, 1, 0, 0}},
        {"only decorations given: functions stay all", {2, 0, 0x1a, 0, 0}, true, {2, 0, 0x3a, 0, 0}},
        {"input mode and status are kept", {3, 0x26, 0x1a, 2, 1}, true, {3, 0x2e, 0x3a, 2, 1}},
        {"a short property is completed", {3, 0x26, 0x1a}, true, {3, 0x2e, 0x3a, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MotifHintsWithMinimize(c.before, c.minimizable), c.after) << c.what;
}

// The startup-notification protocol (freedesktop.org): "remove: ID=<id>", with space, quote and
// backslash escaped by a backslash.
TEST(X11WindowState, StartupCompleteMessage)
{
    const struct {
        QByteArray id;
        QByteArray message;
    } cases[] = {
        {"launcher-1234-host-prog-0_TIME5678", "remove: ID=launcher-1234-host-prog-0_TIME5678"},
        {"a\"b\\c", "remove: ID=a\\\"b\\\\c"},
        {"x y", "remove: ID=x\\ y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(X11WindowState::StartupCompleteMessage(c.id), c.message) << c.id.constData();
}

// Off X11 (here the offscreen platform) every call leaves the window as it is.
TEST(X11WindowState, NothingOffX11)
{
    QWidget window;
    window.show();
    X11WindowState::SetTaskbarEntry(&window, true);
    X11WindowState::SetTaskbarEntry(&window, false);
    X11WindowState::Activate(&window, "id_TIME1");
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}
