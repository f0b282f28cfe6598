// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11WindowState.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef NIGHTGLOW_HAVE_XCB
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#endif

namespace X11WindowState {

namespace {

// _MOTIF_WM_HINTS: which words count, and the bits of the two that matter here.
constexpr std::uint32_t HintsFunctions = 1;
constexpr std::uint32_t HintsDecorations = 2;
constexpr std::uint32_t FunctionAll = 1; // with it, the functions named are the ones taken away
constexpr std::uint32_t FunctionMinimize = 8;
constexpr std::uint32_t DecorationAll = 1;
constexpr std::uint32_t DecorationMinimize = 32;

// Sets or clears one bit of a word whose meaning turns around when its "all" bit is set; a word
// its flag does not mark as present allows everything.
void SetAllowed(std::uint32_t& flags, std::uint32_t flag, std::uint32_t& word, std::uint32_t all,
                std::uint32_t bit, bool allowed)
{
    if (!(flags & flag)) {
        if (allowed)
            return;
        flags |= flag;
        word = all | bit;
        return;
    }
    const bool inverted = word & all;
    if (allowed != inverted)
        word |= bit;
    else
        word &= ~bit;
}

} // namespace

QList<std::uint32_t> MotifHintsWithMinimize(QList<std::uint32_t> hints, bool minimizable)
{
    while (hints.size() < 5)
        hints.append(0);
    SetAllowed(hints[0], HintsFunctions, hints[1], FunctionAll, FunctionMinimize, minimizable);
    SetAllowed(hints[0], HintsDecorations, hints[2], DecorationAll, DecorationMinimize, minimizable);
    return hints;
}

QByteArray StartupCompleteMessage(const QByteArray& startupId)
{
    QByteArray message = "remove: ID=";
    for (const char c : startupId) {
        if (c == ' ' || c == '"' || c == '\\')
            message += '\\';
        message += c;
    }
    return message;
}

void SetTaskbarEntry(QWidget* window, bool entry)
{
    SetSkipTaskbar(window, !entry);
    SetMinimizable(window, entry);
}

#ifdef NIGHTGLOW_HAVE_XCB

namespace {

// The X connection Qt uses, or null where there is none (another platform, offscreen).
xcb_connection_t* Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

enum TAtom {
    NetWmState,
    SkipTaskbar,
    SkipPager,
    MotifWmHints,
    NetActiveWindow,
    NetStartupId,
    Utf8String,
    StartupInfoBegin,
    StartupInfo,
    AtomCount
};

// The atoms, asked of the X server once per connection: all requests go out together, and later
// calls need no round trip for them.
const xcb_atom_t* Atoms(xcb_connection_t* connection)
{
    static xcb_connection_t* cachedFor = nullptr;
    static xcb_atom_t atoms[AtomCount] = {};
    if (cachedFor == connection)
        return atoms;
    const char* const names[AtomCount] = {
        "_NET_WM_STATE",   "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
        "_MOTIF_WM_HINTS", "_NET_ACTIVE_WINDOW",         "_NET_STARTUP_ID",
        "UTF8_STRING",     "_NET_STARTUP_INFO_BEGIN",    "_NET_STARTUP_INFO",
    };
    xcb_intern_atom_cookie_t cookies[AtomCount];
    for (int i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    bool complete = true;
    for (int i = 0; i < AtomCount; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        complete = complete && atoms[i] != XCB_ATOM_NONE;
        std::free(reply);
    }
    cachedFor = complete ? connection : nullptr;
    return atoms;
}

std::vector<std::uint32_t> ReadWords(xcb_connection_t* connection, xcb_window_t id, xcb_atom_t property,
                                     xcb_atom_t type)
{
    std::vector<std::uint32_t> words;
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, id, property, type, 0, 1024);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == type) {
            const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            words.assign(first, first + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    return words;
}

void SendToRoot(xcb_connection_t* connection, const xcb_client_message_event_t& message, std::uint32_t mask)
{
    xcb_send_event(connection, 0, Root(connection), mask, reinterpret_cast<const char*>(&message));
}

constexpr std::uint32_t WindowManagerMask =
    XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

// The server's time now. The last event this program received may be minutes old, older than the
// user's last click elsewhere; a property change on a window of a connection of its own brings a
// fresh one back without disturbing Qt's. 0 (which window managers read as "now") when it fails.
std::uint32_t ServerTime()
{
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    std::uint32_t time = 0;
    if (!xcb_connection_has_error(own)) {
        const xcb_window_t window = xcb_generate_id(own);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(own, XCB_COPY_FROM_PARENT, window, Root(own), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_property(own, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(own);
        while (xcb_generic_event_t* event = xcb_wait_for_event(own)) {
            const bool found = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            if (found)
                time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
            std::free(event);
            if (found)
                break;
        }
    }
    xcb_disconnect(own);
    return time;
}

} // namespace

void SetSkipTaskbar(QWidget* window, bool skip)
{
    xcb_connection_t* connection = Connection();
    if (!connection || !window)
        return;
    const xcb_atom_t* atom = Atoms(connection);
    if (atom[NetWmState] == XCB_ATOM_NONE || atom[SkipTaskbar] == XCB_ATOM_NONE || atom[SkipPager] == XCB_ATOM_NONE)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());

    std::vector<std::uint32_t> states = ReadWords(connection, id, atom[NetWmState], XCB_ATOM_ATOM);
    for (xcb_atom_t state : {atom[SkipTaskbar], atom[SkipPager]}) {
        const auto at = std::find(states.begin(), states.end(), state);
        if (skip && at == states.end())
            states.push_back(state);
        else if (!skip && at != states.end())
            states.erase(at);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom[NetWmState], XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atom[NetWmState];
    message.data.data32[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    message.data.data32[1] = atom[SkipTaskbar];
    message.data.data32[2] = atom[SkipPager];
    message.data.data32[3] = 1; // from a normal application
    SendToRoot(connection, message, WindowManagerMask);
    xcb_flush(connection);
}

void SetMinimizable(QWidget* window, bool minimizable)
{
    xcb_connection_t* connection = Connection();
    if (!connection || !window)
        return;
    const xcb_atom_t hintsAtom = Atoms(connection)[MotifWmHints];
    if (hintsAtom == XCB_ATOM_NONE)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Qt writes the hints from the window flags when it creates the window; only the minimize bits
    // change here, so the flags' title bar, close box and the rest stay as they are.
    const std::vector<std::uint32_t> words = ReadWords(connection, id, hintsAtom, hintsAtom);
    const QList<std::uint32_t> hints =
        MotifHintsWithMinimize(QList<std::uint32_t>(words.begin(), words.end()), minimizable);
    if (words.size() >= 5 && std::equal(hints.begin(), hints.begin() + 5, words.begin()))
        return;
    // The window manager reads the property again when it changes, and the allowed actions with it.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hintsAtom, hintsAtom, 32, 5, hints.constData());
    xcb_flush(connection);
}

void Activate(QWidget* window, const QByteArray& startupId)
{
    xcb_connection_t* connection = Connection();
    if (!connection || !window)
        return;
    const xcb_atom_t* atom = Atoms(connection);
    const auto id = static_cast<xcb_window_t>(window->winId());

    if (!startupId.isEmpty() && atom[NetStartupId] != XCB_ATOM_NONE) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom[NetStartupId], atom[Utf8String], 8,
                            static_cast<std::uint32_t>(startupId.size()), startupId.constData());
        // The launcher's busy cursor and the startup sequence end here: the launched process has
        // ended without a window of its own.
        const QByteArray text = StartupCompleteMessage(startupId);
        xcb_client_message_event_t piece{};
        piece.response_type = XCB_CLIENT_MESSAGE;
        piece.format = 8;
        piece.window = id;
        const int length = static_cast<int>(text.size()) + 1; // with the final NUL
        for (int sent = 0; sent < length; sent += 20) {
            piece.type = atom[sent == 0 ? StartupInfoBegin : StartupInfo];
            std::memset(piece.data.data8, 0, sizeof piece.data.data8);
            std::memcpy(piece.data.data8, text.constData() + sent, static_cast<std::size_t>(std::min(20, length - sent)));
            SendToRoot(connection, piece, XCB_EVENT_MASK_PROPERTY_CHANGE);
        }
    }

    if (atom[NetActiveWindow] != XCB_ATOM_NONE) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = atom[NetActiveWindow];
        message.data.data32[0] = 2; // from a pager: on the user's behalf
        message.data.data32[1] = ServerTime();
        message.data.data32[2] = XCB_WINDOW_NONE;
        SendToRoot(connection, message, WindowManagerMask);
    }
    xcb_flush(connection);
}

#else

void SetSkipTaskbar(QWidget*, bool) {}
void SetMinimizable(QWidget*, bool) {}
void Activate(QWidget*, const QByteArray&) {}

#endif

} // namespace X11WindowState
