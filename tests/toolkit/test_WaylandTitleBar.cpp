// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Who draws the title bar on Wayland: the compositor's globals read from the wire (messages as
// the Wayland protocol lays them out, written here byte by byte), a small compositor on a socket
// that answers with or without xdg-decoration, and when the program runs on X11 instead.
#include "WaylandTitleBar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace WaylandTitleBar;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Word(Bytes& Out, std::uint32_t Value)
{
    // The cast keeps the low 8 bits of each shift, so 0x000C0001 goes out as 1, 0, 12, 0.
    for (int i = 0; i < 4; ++i)
        Out.push_back(static_cast<std::uint8_t>(Value >> (8 * i))); // little-endian, as on x86-64
}

// wl_registry.global(name, interface, version) to object 2.
Bytes Global(std::uint32_t Name, const std::string& Interface, std::uint32_t Version = 1)
{
    // A string on the wire ends in a NUL and is padded with zeros to a multiple of four.
    // "wl_compositor" has 13 characters, 14 with the NUL, so Text grows to 16 bytes, while
    // "wl_seat" fills 8 exactly and gets no padding.
    Bytes Text(Interface.begin(), Interface.end());
    Text.push_back(0);
    while (Text.size() % 4)
        Text.push_back(0);
    Bytes Out;
    Word(Out, 2);
    // The upper half holds the size of the whole message, the lower half the opcode. The 20 are
    // five words: object, this one, Name, string length and Version. For "wl_compositor" that
    // makes 36.
    Word(Out, static_cast<std::uint32_t>((20 + Text.size()) << 16) | 0);
    Word(Out, Name);
    // The length counts the NUL but not the padding, so a reader has to round it up itself to find
    // Version.
    Word(Out, static_cast<std::uint32_t>(Interface.size() + 1));
    Out.insert(Out.end(), Text.begin(), Text.end());
    Word(Out, Version);
    return Out;
}

// wl_callback.done(serial) to object 3.
Bytes Done()
{
    Bytes Out;
    Word(Out, 3);
    Word(Out, (12u << 16) | 0);
    Word(Out, 7);
    return Out;
}

// wl_display.error(object, code, message "bad").
Bytes Error()
{
    Bytes Out;
    Word(Out, 1);
    // Five words and the four bytes of text make the 24.
    Word(Out, (24u << 16) | 0);
    Word(Out, 1);
    Word(Out, 1);
    Word(Out, 4);
    // The explicit length 4 keeps the NUL in the string; built from the literal alone it would
    // stop after "bad" and the message would be a byte short of its stated size.
    for (char c : std::string("bad\0", 4))
        Out.push_back(static_cast<std::uint8_t>(c));
    return Out;
}

Bytes Join(std::initializer_list<Bytes> Parts)
{
    Bytes Out;
    for (const Bytes& Part : Parts)
        Out.insert(Out.end(), Part.begin(), Part.end());
    return Out;
}

// The two lists differ in what decides the answer: only SwayLike offers
// zxdg_decoration_manager_v1. Both end in Done, without which a list counts as unfinished.
const Bytes MutterLike = Join({Global(1, "wl_compositor", 5), Global(2, "xdg_wm_base", 4), Global(3, "wl_seat", 8), Done()});
const Bytes SwayLike = Join({Global(1, "wl_compositor", 5), Global(2, "xdg_wm_base", 2),
                             Global(9, "zxdg_decoration_manager_v1"), Global(10, "wl_output", 4), Done()});

} // namespace

// The ids 2 and 3 given out here are the objects that Global and Done address in their first word,
// so the request and these helpers have to change together.
TEST(WaylandTitleBar, TheRequestIsGetRegistryThenSyncInTheWireFormat)
{
    // wl_display (1): get_registry, opcode 1, 12 bytes, new object 2; sync, opcode 0, new object 3.
    const Bytes Expected = {1, 0, 0, 0, 1, 0, 12, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 12, 0, 3, 0, 0, 0};
    EXPECT_EQ(GlobalsRequest(), Expected);
}

TEST(WaylandTitleBar, GlobalsAreReadUpToTheDoneWhateverPiecesTheyComeIn)
{
    // The two broken messages are written by hand because Global can't produce them: one states a
    // size of 6, less than its own 8-byte header, the other a string of 200 bytes inside a message
    // of 20.
    const struct {
        const char* What;
        Bytes Wire;
        std::size_t Piece; // bytes given at a time; 0: all at once
        TRead Result;
        std::vector<std::string> Interfaces;
    } Cases[] = {
        {"at once", MutterLike, 0, TRead::Done, {"wl_compositor", "xdg_wm_base", "wl_seat"}},
        {"a byte at a time", SwayLike, 1, TRead::Done,
         {"wl_compositor", "xdg_wm_base", "zxdg_decoration_manager_v1", "wl_output"}},
        {"in pieces of seven", SwayLike, 7, TRead::Done,
         {"wl_compositor", "xdg_wm_base", "zxdg_decoration_manager_v1", "wl_output"}},
        {"no done yet", Join({Global(1, "wl_compositor")}), 0, TRead::More, {"wl_compositor"}},
        {"an error", Join({Global(1, "wl_compositor"), Error()}), 0, TRead::Failed, {"wl_compositor"}},
        {"a size that is no message", Bytes{2, 0, 0, 0, 0, 0, 6, 0}, 0, TRead::Failed, {}},
        {"a string longer than its message", Bytes{2, 0, 0, 0, 0, 0, 20, 0, 1, 0, 0, 0, 200, 0, 0, 0, 'a', 0, 0, 0},
         0, TRead::Failed, {}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        Bytes Pending;
        std::vector<std::string> Interfaces;
        TRead Result = TRead::More;
        // A step of zero would never move At forward, so 0 is turned into the whole length.
        const std::size_t Piece = C.Piece ? C.Piece : C.Wire.size();
        // Pending and Interfaces live across the calls, so a message cut between two pieces can be
        // completed by the next one, and a global reported twice would show up in the comparison
        // below. Feeding stops at the first result other than More.
        for (std::size_t At = 0; At < C.Wire.size() && Result == TRead::More; At += Piece) {
            // The last piece may be shorter: SwayLike has 160 bytes, so in sevens the 23rd piece
            // starts at 154 and holds 6.
            Pending.insert(Pending.end(), C.Wire.begin() + At, C.Wire.begin() + std::min(C.Wire.size(), At + Piece));
            Result = ReadGlobals(Pending, Interfaces);
        }
        EXPECT_EQ(Result, C.Result);
        EXPECT_EQ(Interfaces, C.Interfaces);
    }
}

TEST(WaylandTitleBar, TheSocketIsFoundAsLibwaylandFindsIt)
{
    // A bare name is looked up in the runtime folder, with wayland-0 when none is set. An absolute
    // path needs no folder; a bare name without one gives an empty path.
    EXPECT_EQ(SocketPath("wayland-1", "/run/user/5"), "/run/user/5/wayland-1");
    EXPECT_EQ(SocketPath(nullptr, "/run/user/5"), "/run/user/5/wayland-0");
    EXPECT_EQ(SocketPath("/tmp/sock", nullptr), "/tmp/sock");
    EXPECT_EQ(SocketPath("wayland-1", nullptr), "");
}

namespace {

// A compositor of one connection on a socket in a folder of its own: it checks the request and
// answers with Reply (then closes), or says nothing until the client gives up.
struct FakeCompositor {
    // mkdtemp replaces the six X in place, so the string must end in them and be writable.
    std::string Folder = (std::filesystem::temp_directory_path() / "nightglow-wl-XXXXXX").string();
    // Stays empty when the folder can't be made, which the test checks before it connects.
    std::string Socket;
    int Listener = -1;
    std::thread Server;
    // Written by the server thread without a lock, so read it only after joining Server.
    Bytes Received;

    // The socket listens before the constructor returns, so a client can connect at once, even if
    // the thread hasn't reached accept yet.
    explicit FakeCompositor(const Bytes& Reply, bool Silent = false)
    {
        if (!mkdtemp(Folder.data()))
            return;
        Socket = Folder + "/wayland-9";
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        std::strcpy(Address.sun_path, Socket.c_str());
        Listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof Address);
        ::listen(Listener, 1);
        // Reply and Silent are captured by value because the thread may run on after the
        // constructor's parameters are gone.
        Server = std::thread([this, Reply, Silent] {
            const int Client = ::accept(Listener, nullptr, nullptr);
            if (Client < 0)
                return;
            std::uint8_t Buffer[64];
            // 24 bytes are the two requests of 12. A stream may deliver them in parts, hence the
            // loop; a client that closes early ends it.
            while (Received.size() < 24) {
                const ssize_t Got = ::recv(Client, Buffer, sizeof Buffer, 0);
                if (Got <= 0)
                    break;
                Received.insert(Received.end(), Buffer, Buffer + Got);
            }
            if (Silent) {
                ::recv(Client, Buffer, sizeof Buffer, 0); // until the client hangs up
            } else {
                ::send(Client, Reply.data(), Reply.size(), MSG_NOSIGNAL);
            }
            ::close(Client);
        });
    }
    ~FakeCompositor()
    {
        // The join comes first because the thread uses Listener and Received, and destroying a
        // std::thread that is still joinable terminates the program.
        if (Server.joinable())
            Server.join();
        if (Listener >= 0)
            ::close(Listener);
        // Closing a bound socket leaves its file behind, so it goes with the folder.
        std::filesystem::remove_all(Folder);
    }
};

} // namespace

TEST(WaylandTitleBar, TheCompositorIsAskedOnAConnectionOfItsOwn)
{
    // A decoration manager seen before the connection closes is still Unknown, since only the done
    // makes the list complete.
    const struct {
        const char* What;
        Bytes Reply;
        bool Silent;
        TDecorations Answer;
    } Cases[] = {
        {"mutter-like: no xdg-decoration", MutterLike, false, TDecorations::ClientSide},
        {"sway-like: xdg-decoration", SwayLike, false, TDecorations::ServerSide},
        {"hangs up before the done", Join({Global(9, "zxdg_decoration_manager_v1")}), false, TDecorations::Unknown},
        {"an error", Error(), false, TDecorations::Unknown},
        {"says nothing", {}, true, TDecorations::Unknown},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        FakeCompositor Compositor(C.Reply, C.Silent);
        ASSERT_FALSE(Compositor.Socket.empty());
        // In the silent case the server waits for the client to hang up, so this returns only
        // because AskCompositor gives up by itself.
        EXPECT_EQ(AskCompositor(Compositor.Socket, 300), C.Answer);
        // Joining here makes Received complete and readable; the destructor then finds nothing
        // left to join.
        if (Compositor.Server.joinable())
            Compositor.Server.join();
        EXPECT_EQ(Compositor.Received, GlobalsRequest());
    }
    // No socket exists at this path, so a failed connection has to give Unknown too.
    EXPECT_EQ(AskCompositor("/nonexistent/wayland-0", 300), TDecorations::Unknown);
}

TEST(WaylandTitleBar, X11OnlyWhereQtWouldDrawTheTitleBarAndAnXServerRuns)
{
    using Env = std::map<std::string, std::string>;
    const Env Gnome = {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}};
    // The rows that expect no question all carry ClientSide, the answer that would lead to X11, so
    // a skipped condition shows up in the result as well as in Asked.
    const struct {
        const char* What;
        Env Environment;
        bool Argument;
        TDecorations Compositor;
        bool X11;
        bool Asked;
    } Cases[] = {
        {"the compositor leaves the title bar to the program", Gnome, false, TDecorations::ClientSide, true, true},
        {"the compositor draws it", Gnome, false, TDecorations::ServerSide, false, true},
        {"the compositor does not answer", Gnome, false, TDecorations::Unknown, false, true},
        {"no X server beside it", {{"WAYLAND_DISPLAY", "wayland-0"}}, false, TDecorations::ClientSide, false, false},
        {"an empty DISPLAY", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, false, TDecorations::ClientSide,
         false, false},
        {"no Wayland", {{"DISPLAY", ":0"}}, false, TDecorations::ClientSide, false, false},
        {"the user chose the platform",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}, false,
         TDecorations::ClientSide, false, false},
        {"-platform on the command line", Gnome, true, TDecorations::ClientSide, false, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        bool Asked = false;
        // Like getenv, this gives null for a variable that isn't set but an empty string for one
        // set to nothing, which keeps the rows without DISPLAY and with an empty one apart. The
        // pointer stays valid because C outlives the call.
        const auto Getenv = [&C](const char* Name) -> const char* {
            const auto It = C.Environment.find(Name);
            return It == C.Environment.end() ? nullptr : It->second.c_str();
        };
        EXPECT_EQ(PreferX11(Getenv, C.Argument,
                            [&] {
                                Asked = true;
                                return C.Compositor;
                            }),
                  C.X11);
        EXPECT_EQ(Asked, C.Asked) << "the compositor is asked only where the answer decides";
    }
}
