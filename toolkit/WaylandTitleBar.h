// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Who draws a window's title bar on Wayland. A compositor that offers server-side decorations
// (xdg-decoration) draws it itself, from what the window allows; one that does not (mutter, weston)
// leaves it to the program, and Qt 6.4's own title bar offers maximize, minimize and close on every
// window, whatever its flags and size limits say. Where that would happen and the desktop runs an
// X server beside the compositor (Xwayland), the program runs as an X11 client, whose frame the
// window manager draws from the window's allowed actions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace WaylandTitleBar {

enum class TDecorations {
    ServerSide, // the compositor announces xdg-decoration
    ClientSide, // it does not: Qt would draw its own title bar
    Unknown,    // it could not be asked
};

// The compositor's socket as libwayland finds it: WAYLAND_DISPLAY as an absolute path, or under
// XDG_RUNTIME_DIR (where WAYLAND_DISPLAY is unset, "wayland-0"); "" when there is no runtime folder.
std::string SocketPath(const char* WaylandDisplay, const char* RuntimeDir);

enum class TRead {
    More,   // the done has not arrived yet
    Done,   // the sync callback's done: every global has been announced
    Failed, // an error event, or a message that breaks the wire format
};

// Takes the complete messages from the front of Bytes (the rest, a message cut short, stays
// for later) and adds the interface names that the registry (object 2) announces to Interfaces,
// until the done of the sync callback (object 3).
TRead ReadGlobals(std::vector<std::uint8_t>& Bytes, std::vector<std::string>& Interfaces);

// The two requests that ask a compositor for its globals: wl_display.get_registry (new object 2)
// and wl_display.sync (new object 3), in the wire format.
std::vector<std::uint8_t> GlobalsRequest();

// Asks the compositor at Socket, on a connection of its own, whether it offers server-side
// decorations; gives up after TimeoutMs.
TDecorations AskCompositor(const std::string& Socket, int TimeoutMs);

// Whether the program should run on X11 instead of Wayland: only where nobody chose a platform
// (QT_QPA_PLATFORM, -platform), a Wayland compositor runs (WAYLAND_DISPLAY) with an X server beside
// it (DISPLAY), and the compositor leaves the title bar to the program. Getenv reads the
// environment; Ask asks the compositor.
bool PreferX11(const std::function<const char*(const char*)>& Getenv, bool PlatformArgument,
               const std::function<TDecorations()>& Ask);

// PreferX11 on the process's own environment and arguments; sets QT_QPA_PLATFORM to xcb when it
// holds. To be called before the application is made.
void ChoosePlatform(int Argc, char** Argv);

} // namespace WaylandTitleBar
