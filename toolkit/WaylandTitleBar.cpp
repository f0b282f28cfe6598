// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Asking a Wayland compositor for its globals in the wire format, on a connection of our own,
// before Qt connects: Qt 6.4 tells no program which globals it found.
#include "WaylandTitleBar.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace WaylandTitleBar {

namespace {

// Decides, before Qt picks its platform, whether the process should run under X11. ChoosePlatform
// collects the arguments and environment and hands PreferX11 a callback, so the compositor is
// contacted only after the cheap checks pass. AskCompositor then sends the bytes of GlobalsRequest
// and feeds each received chunk to ReadGlobals until that reports Done or Failed, or the time runs
// out. Only a complete list without the decoration manager leads to xcb; an Unknown answer leaves
// the environment as it was.
constexpr std::uint32_t DisplayObject = 1;
constexpr std::uint32_t RegistryObject = 2;
constexpr std::uint32_t CallbackObject = 3;
constexpr std::uint16_t GetRegistry = 1; // wl_display requests
constexpr std::uint16_t Sync = 0;
constexpr std::uint16_t ErrorEvent = 0;  // wl_display events
constexpr std::uint16_t GlobalEvent = 0; // wl_registry
constexpr std::uint16_t DoneEvent = 0;   // wl_callback
const char* const DecorationManager = "zxdg_decoration_manager_v1";

// Reads in host byte order, as the Wayland wire format uses. The caller must have checked that
// four bytes remain from At.
std::uint32_t Word(const std::vector<std::uint8_t>& Bytes, std::size_t At)
{
    std::uint32_t Value;
    std::memcpy(&Value, Bytes.data() + At, sizeof Value);
    return Value;
}

void Put(std::vector<std::uint8_t>& Bytes, std::uint32_t Value)
{
    const auto* First = reinterpret_cast<const std::uint8_t*>(&Value);
    Bytes.insert(Bytes.end(), First, First + sizeof Value);
}

} // namespace

std::string SocketPath(const char* WaylandDisplay, const char* RuntimeDir)
{
    // An empty variable counts as unset, so Name has at least one character when front() looks at
    // it.
    const std::string Name = WaylandDisplay && *WaylandDisplay ? WaylandDisplay : "wayland-0";
    if (Name.front() == '/')
        return Name;
    if (!RuntimeDir || !*RuntimeDir)
        return {};
    return std::string(RuntimeDir) + "/" + Name;
}

std::vector<std::uint8_t> GlobalsRequest()
{
    std::vector<std::uint8_t> Bytes;
    // Each message: the object, then its size in bytes (upper half) and the opcode, then arguments.
    Put(Bytes, DisplayObject);
    // 12 is the eight-byte header plus one argument, giving 0x000C0001 here.
    Put(Bytes, (12u << 16) | GetRegistry);
    Put(Bytes, RegistryObject);
    Put(Bytes, DisplayObject);
    // Sync has to follow get_registry: requests are handled in order, so its done arrives behind
    // the announced globals.
    Put(Bytes, (12u << 16) | Sync);
    Put(Bytes, CallbackObject);
    return Bytes;
}

TRead ReadGlobals(std::vector<std::uint8_t>& Bytes, std::vector<std::string>& Interfaces)
{
    std::size_t At = 0;
    TRead Result = TRead::More;
    while (Result == TRead::More && Bytes.size() - At >= 8) {
        const std::uint32_t Object = Word(Bytes, At);
        const std::uint32_t Size = Word(Bytes, At + 4) >> 16;
        const std::uint16_t Opcode = Word(Bytes, At + 4) & 0xffff;
        // A size below the header's eight bytes could otherwise leave At standing still and the
        // loop endless.
        if (Size < 8 || Size % 4 != 0) {
            Result = TRead::Failed;
            break;
        }
        // At still points at this message's header, so the next call parses it from the start.
        if (Bytes.size() - At < Size)
            break; // the rest comes later
        if (Object == DisplayObject && Opcode == ErrorEvent) {
            Result = TRead::Failed;
        } else if (Object == CallbackObject && Opcode == DoneEvent) {
            Result = TRead::Done;
        } else if (Object == RegistryObject && Opcode == GlobalEvent) {
            // name, interface (length with its NUL, the bytes padded to four), version
            if (Size < 16) {
                Result = TRead::Failed;
                break;
            }
            const std::uint32_t Length = Word(Bytes, At + 12);
            // A 26-character name has Length 27, padded to 28, so its message needs at least 16 +
            // 28 + 4 = 48 bytes.
            const std::size_t Padded = (static_cast<std::size_t>(Length) + 3) / 4 * 4;
            if (Length == 0 || 16 + Padded + 4 > Size) {
                Result = TRead::Failed;
                break;
            }
            const char* Text = reinterpret_cast<const char*>(Bytes.data() + At + 16);
            // The bound keeps the read inside the message even if the text lacks its NUL.
            Interfaces.emplace_back(Text, ::strnlen(Text, Length - 1));
        }
        At += Size;
    }
    Bytes.erase(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(At));
    return Result;
}

TDecorations AskCompositor(const std::string& Socket, int TimeoutMs)
{
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // The path must leave room for its NUL in sun_path, which the copy below includes.
    if (Socket.empty() || Socket.size() >= sizeof Address.sun_path)
        return TDecorations::Unknown;
    std::memcpy(Address.sun_path, Socket.c_str(), Socket.size() + 1);
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0)
        return TDecorations::Unknown;
    TDecorations Answer = TDecorations::Unknown;
    const std::vector<std::uint8_t> Request = GlobalsRequest();
    // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE that would end the
    // program.
    if (::connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0
        && ::send(Fd, Request.data(), Request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Request.size())) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point Deadline = Clock::now() + std::chrono::milliseconds(TimeoutMs);
        std::vector<std::uint8_t> Bytes;
        std::vector<std::string> Interfaces;
        TRead State = TRead::More;
        while (State == TRead::More) {
            // Recomputed each round, so data arriving in small pieces cannot stretch the total
            // wait beyond the deadline.
            const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now()).count();
            pollfd Wait{Fd, POLLIN, 0};
            if (Left <= 0 || ::poll(&Wait, 1, static_cast<int>(Left)) <= 0)
                break;
            std::uint8_t Chunk[4096];
            const ssize_t Got = ::recv(Fd, Chunk, sizeof Chunk, 0);
            if (Got <= 0)
                break;
            Bytes.insert(Bytes.end(), Chunk, Chunk + Got);
            State = ReadGlobals(Bytes, Interfaces);
        }
        // After a timeout or failure a missing name proves nothing, so the partial list is ignored
        // and Answer stays Unknown.
        if (State == TRead::Done)
            Answer = std::find(Interfaces.begin(), Interfaces.end(), DecorationManager) != Interfaces.end()
                         ? TDecorations::ServerSide
                         : TDecorations::ClientSide;
    }
    ::close(Fd);
    return Answer;
}

bool PreferX11(const std::function<const char*(const char*)>& Getenv, bool PlatformArgument,
               const std::function<TDecorations()>& Ask)
{
    const auto Set = [&Getenv](const char* Name) {
        const char* Value = Getenv(Name);
        return Value && *Value;
    };
    // These tests come first because Ask may block until its timeout.
    if (PlatformArgument || Set("QT_QPA_PLATFORM") || !Set("WAYLAND_DISPLAY") || !Set("DISPLAY"))
        return false;
    return Ask() == TDecorations::ClientSide;
}

void ChoosePlatform(int Argc, char** Argv)
{
    bool PlatformArgument = false;
    for (int i = 1; i < Argc; ++i)
        PlatformArgument = PlatformArgument || std::strcmp(Argv[i], "-platform") == 0
                           || std::strcmp(Argv[i], "--platform") == 0;
    const auto Getenv = [](const char* Name) -> const char* { return std::getenv(Name); };
    const auto Ask = [] {
        return AskCompositor(SocketPath(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR")), 2000);
    };
    // The overwrite flag matters when the variable exists but is empty, which PreferX11 treats as
    // unset.
    if (PreferX11(Getenv, PlatformArgument, Ask))
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

} // namespace WaylandTitleBar
