// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The single-copy listener of a running window, against callers that send arbitrary bytes in
// pieces, hang up at any moment, come many at once, or (when run as root) are another user. One
// listener serves the whole run; after each input it must still answer, have answered exactly the
// well-formed requests of this user (and activated the window once for each, with the token the
// rule allows), and have let every other caller go at once.
//
// An input is a count of callers (byte 0: 1 + byte % 16, more than the listener serves at once),
// then steps of one byte each, with the bytes they take:
//   step / 16 % 8:  0  send the next (byte) bytes of the input, as they are
//                   1  send "activate\n"
//                   2  send "activate " and (two bytes) n % 300 copies of the byte after them, "\n"
//                   3  hang up
//                   4  let the listener run once
//                   5  the caller is another user from here on (taken as 3 unless run as root)
//                   6  send the next (byte) bytes in single bytes, the listener running between
//                   7  send "\n"
//   step % 16:      which caller (modulo the count)
// A signal that ends the process (SIGPIPE from a hung-up caller) is a fault libFuzzer reports.
#include "TSingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fault(const char* what)
{
    std::fprintf(stderr, "nightglow-fuzz: check failed: %s\n", what);
    std::abort();
}

struct TListener {
    TSingleInstance* Instance = nullptr;
    QList<QByteArray> Tokens; // one per activation
};

TListener& Listener()
{
    static TListener listener = [] {
        static int argc = 1;
        static char name[] = "fuzz_singlecopy";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        TListener made;
        // One listener per fuzzing process, in the private runtime folder the runner gives.
        made.Instance = new TSingleInstance("fuzz " + QByteArray::number(::getpid()));
        if (!made.Instance->Claim() || made.Instance->Folder().isEmpty())
            Fault("the listener could not start");
        return made;
    }();
    static bool handlerSet = false;
    if (!handlerSet) {
        handlerSet = true;
        listener.Instance->SetOnActivate([](const QByteArray& token) { Listener().Tokens.append(token); });
    }
    return listener;
}

int Connect(const QString& path, bool otherUser)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const auto connect = [&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    };
    if (!otherUser)
        return connect();
    // Another user, in the peer's eyes: this thread alone takes uid 65534 as its effective uid
    // (the raw call), and keeps this one's for the file system to reach the closed folder.
    int fd = -1;
    std::thread other([&] {
        if (::syscall(SYS_setresuid, -1, 65534, -1) != 0)
            return;
        ::setfsuid(0);
        fd = connect();
        ::syscall(SYS_setresuid, -1, 0, -1);
    });
    other.join();
    return fd;
}

void RunOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct TCaller {
    int Fd = -1;
    bool Other = false;
    bool HungUp = false;
    QByteArray Sent;
};

// What the running copy must make of the bytes a caller sent, written from the rule: the first
// line, within 265 bytes with its line end ("activate ", a token of 255 bytes, "\n"), is
// "activate" or "activate " and a token; the token is handed on when it is at most 255 bytes of
// printable ASCII without spaces, else none is.
enum class TOutcome { Answered, LetGo, Waits };
TOutcome Expected(const TCaller& caller, QByteArray& token)
{
    if (caller.Other)
        return TOutcome::LetGo;
    const qsizetype end = caller.Sent.indexOf('\n');
    if (end < 0 || end + 1 > 265)
        return caller.Sent.size() >= 265 ? TOutcome::LetGo : TOutcome::Waits;
    const QByteArray line = caller.Sent.left(end);
    if (line == "activate") {
        token.clear();
        return TOutcome::Answered;
    }
    if (!line.startsWith("activate "))
        return TOutcome::LetGo;
    token = line.mid(9);
    bool usable = token.size() <= 255;
    for (const char c : token)
        usable = usable && c >= '!' && c <= '~';
    if (!usable)
        token.clear();
    return TOutcome::Answered;
}

void Send(TCaller& caller, const QByteArray& bytes)
{
    if (caller.Fd < 0 || caller.HungUp)
        return;
    // The listener reads at most a request's size and lets go of a longer one: what a full
    // socket does not take is never read.
    const ssize_t n = ::send(caller.Fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL);
    if (n > 0)
        caller.Sent.append(bytes.constData(), n);
}

// Everything the listener sends on fd until it hangs up, the listener running; false when it
// neither answers nor hangs up within a second ("at once", with room for a loaded machine).
bool AnswerOf(int fd, QByteArray& answer)
{
    const QDeadlineTimer deadline(1000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        char buffer[64];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n > 0) {
                answer.append(buffer, n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                return true;
            break;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TListener& listener = Listener();
    const QString path = listener.Instance->SocketPath();
    const bool root = ::getuid() == 0;
    std::size_t at = 0;
    const auto next = [&]() -> int { return at < size ? data[at++] : -1; };
    const int count = size > 0 ? 1 + next() % 16 : 1;
    std::vector<TCaller> callers(static_cast<std::size_t>(count));
    for (TCaller& caller : callers)
        caller.Fd = Connect(path, false);
    for (int step = next(); step >= 0; step = next()) {
        TCaller& caller = callers[static_cast<std::size_t>(step % 16 % count)];
        switch (step / 16 % 8) {
        case 0: {
            const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(std::max(next(), 0)), size - at);
            Send(caller, QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(length)));
            at += length;
            break;
        }
        case 1:
            Send(caller, "activate\n");
            break;
        case 2: {
            const int high = std::max(next(), 0);
            const int low = std::max(next(), 0);
            const int fill = std::max(next(), 0);
            Send(caller, "activate " + QByteArray((high * 256 + low) % 300, static_cast<char>(fill)) + "\n");
            break;
        }
        case 5:
            // Only a caller that has said nothing yet changes hands: its peer is who connected.
            if (root && caller.Sent.isEmpty() && !caller.HungUp) {
                if (caller.Fd >= 0)
                    ::close(caller.Fd);
                caller.Fd = Connect(path, true);
                caller.Other = true;
                break;
            }
            [[fallthrough]];
        case 3:
            if (caller.Fd >= 0 && !caller.HungUp)
                ::close(caller.Fd);
            caller.HungUp = true;
            break;
        case 4:
            RunOnce();
            break;
        case 6: {
            const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(std::max(next(), 0)), size - at);
            for (std::size_t i = 0; i < length; ++i) {
                Send(caller, QByteArray(1, static_cast<char>(data[at + i])));
                RunOnce();
            }
            at += length;
            break;
        }
        case 7:
            Send(caller, "\n");
            break;
        }
    }

    // Callers that wait for more hang up: the listener must then let them go without a request.
    QList<QByteArray> expected;
    for (TCaller& caller : callers) {
        QByteArray token;
        const TOutcome outcome = Expected(caller, token);
        if (outcome == TOutcome::Answered)
            expected.append(token);
        if (outcome == TOutcome::Waits && caller.Fd >= 0 && !caller.HungUp) {
            ::close(caller.Fd);
            caller.HungUp = true;
        }
    }
    for (TCaller& caller : callers) {
        if (caller.Fd < 0 || caller.HungUp)
            continue;
        QByteArray token;
        const TOutcome outcome = Expected(caller, token);
        QByteArray answer;
        if (!AnswerOf(caller.Fd, answer))
            Fault(outcome == TOutcome::Answered ? "a request was not answered at once"
                                                : "a caller that is not to be answered was not let go at once");
        if (outcome == TOutcome::Answered && answer != "ok\n")
            Fault("a well-formed request of this user was not answered \"ok\"");
        if (outcome != TOutcome::Answered && !answer.isEmpty())
            Fault(caller.Other ? "another user's caller was answered" : "a malformed request was answered");
        ::close(caller.Fd);
    }

    // The listener still serves: a last request of its own, after which every hung-up caller has
    // been read.
    // Callers that hung up may still fill the listener's queue: like a real start, this one tries
    // again while the listener runs.
    int last = Connect(path, false);
    for (const QDeadlineTimer deadline(1000); last < 0 && !deadline.hasExpired(); last = Connect(path, false))
        RunOnce();
    if (last < 0)
        Fault("the listener no longer takes callers");
    (void)!::send(last, "activate last\n", 14, MSG_NOSIGNAL);
    QByteArray answer;
    if (!AnswerOf(last, answer) || answer != "ok\n")
        Fault("the listener no longer answers");
    ::close(last);
    for (int i = 0; i < 4; ++i)
        RunOnce();
    // The let-go callers' notifiers (and their timers after them), which a running event loop
    // would delete as it goes: each input frees what it made, which spares libFuzzer a leak search
    // after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expected.append("last");
    QList<QByteArray> tokens = std::exchange(listener.Tokens, {});
    std::sort(tokens.begin(), tokens.end());
    std::sort(expected.begin(), expected.end());
    if (tokens != expected)
        Fault("the window was asked forward other than once per well-formed request, or with another token");
    return 0;
}
