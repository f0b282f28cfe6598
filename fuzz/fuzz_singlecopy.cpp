// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The single-copy listener of a running window, against callers that send arbitrary bytes in
// pieces, hang up at any moment, come many at once, take their time, or (when run as root) are
// another user. One listener serves the whole run, its callers' budgets counted on a clock the
// input moves; after each input it must still answer, have answered exactly the well-formed
// requests of this user that were finished within the caller's budget (and activated the window
// once for each, with the token the rule allows), and have let every other caller go at once, or at
// its budget's end.
//
// An input is a count of callers (byte 0: 1 + byte % 16, more than the listener serves at once),
// then steps of one byte each, with the bytes they take:
//   step / 16:      0  send the next (byte) bytes of the input, as they are
//                   1  send "activate\n"
//                   2  send "activate " and (two bytes) n % 300 copies of the byte after them, "\n"
//                   3  hang up
//                   4  let the listener run once
//                   5  the caller is another user from here on (taken as 3 unless run as root)
//                   6  send the next (byte) bytes in single bytes, the listener running between
//                   7  send "\n"
//                   8  hang up and call again, now
//                   9 ... 15  time passes: (step / 16 - 8) times the next byte, in milliseconds
//   step % 16:      which caller (modulo the count)
// Callers all call at the start; the listener takes the first eight at once. A budget's end is
// known exactly for a caller the listener took when it called (one of the first eight, or any
// when there are at most eight); for another, a request finished late may go either way.
// A signal that ends the process (SIGPIPE from a hung-up caller) is a fault libFuzzer reports.
#include "TSingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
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
    qint64 Clock = 1000000;   // the callers' budgets are counted on it, in milliseconds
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
        made.Instance = new TSingleInstance("fuzz " + QByteArray::number(::getpid()),
                                            QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")));
        if (!made.Instance->Claim() || made.Instance->Folder().isEmpty())
            Fault("the listener could not start");
        return made;
    }();
    static bool handlerSet = false;
    if (!handlerSet) {
        handlerSet = true;
        listener.Instance->SetOnActivate([](const QByteArray& token) { Listener().Tokens.append(token); });
        listener.Instance->SetBudgetClock([] { return Listener().Clock; });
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

// Lets the listener run until what is there now is served: a caller dropped frees its place for a
// queued one only on the next turn.
void RunOnce()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

constexpr int Budget = TSingleInstance::ConnectionBudgetMs;
constexpr int MaxRequest = TSingleInstance::MaxRequestSize;

struct TCaller {
    int Fd = -1;
    bool Other = false;
    bool HungUp = false;
    QByteArray Sent;
    qint64 CalledAt = 0;
    qint64 LineAt = -1; // when its first line end went out within a request's size
    bool Exact = false; // taken by the listener when it called
};

// Time passes: what was sent is read first, at the time it was sent; then the budgets run.
void Pass(TListener& listener, qint64 ms)
{
    RunOnce();
    listener.Clock += ms;
    listener.Instance->RunBudgets();
    RunOnce();
}

// What the running copy must make of the bytes a caller sent, and when, written from the rule: the
// first line, within 265 bytes with its line end ("activate ", a token of 255 bytes, "\n"), is
// "activate" or "activate " and a token, finished before the caller's 300 ms from when it was
// taken have passed; the token is handed on when it is at most 255 bytes of printable ASCII
// without spaces, else none is.
enum class TOutcome { Answered, LetGo, Waits, Either };
TOutcome Expected(const TCaller& caller, qint64 now, QByteArray& token)
{
    if (caller.Other)
        return TOutcome::LetGo;
    const qsizetype end = caller.Sent.indexOf('\n');
    if (end < 0 || end + 1 > MaxRequest) {
        if (caller.Sent.size() >= MaxRequest)
            return TOutcome::LetGo;
        return caller.Exact && now - caller.CalledAt >= Budget ? TOutcome::LetGo : TOutcome::Waits;
    }
    const QByteArray line = caller.Sent.left(end);
    if (line == "activate") {
        token.clear();
    } else if (line.startsWith("activate ")) {
        token = line.mid(9);
        bool usable = token.size() <= 255;
        for (const char c : token)
            usable = usable && c >= '!' && c <= '~';
        if (!usable)
            token.clear();
    } else {
        return TOutcome::LetGo;
    }
    if (caller.LineAt - caller.CalledAt < Budget)
        return TOutcome::Answered;
    return caller.Exact ? TOutcome::LetGo : TOutcome::Either;
}

void Send(TCaller& caller, const QByteArray& bytes)
{
    if (caller.Fd < 0 || caller.HungUp)
        return;
    // The listener reads at most a request's size and lets go of a longer one: what a full
    // socket does not take is never read.
    const ssize_t n = ::send(caller.Fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL);
    // A caller the listener took at once, that has said nothing wrong and whose time is not up, is
    // still being heard.
    QByteArray token;
    if (n < 0 && (errno == EPIPE || errno == ECONNRESET) && caller.Exact
        && Expected(caller, Listener().Clock, token) == TOutcome::Waits)
        Fault("a caller was let go within its budget");
    if (n > 0)
        caller.Sent.append(bytes.constData(), n);
    const qsizetype end = caller.Sent.indexOf('\n');
    if (caller.LineAt < 0 && end >= 0 && end < MaxRequest)
        caller.LineAt = Listener().Clock;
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
    // Every caller of the input before has been let go.
    for (const QDeadlineTimer deadline(1000); listener.Instance->Callers() > 0 && !deadline.hasExpired();)
        RunOnce();
    if (listener.Instance->Callers() > 0)
        Fault("callers of an input before are still held");
    std::size_t at = 0;
    const auto next = [&]() -> int { return at < size ? data[at++] : -1; };
    const int count = size > 0 ? 1 + next() % 16 : 1;
    const bool allExact = count <= TSingleInstance::MaxConnections;
    std::vector<TCaller> callers(static_cast<std::size_t>(count));
    std::vector<TCaller> left; // the calls before a caller called again
    for (std::size_t i = 0; i < callers.size(); ++i) {
        callers[i].Fd = Connect(path, false);
        callers[i].CalledAt = listener.Clock;
        callers[i].Exact = allExact || i < static_cast<std::size_t>(TSingleInstance::MaxConnections);
    }
    RunOnce();
    for (int step = next(); step >= 0; step = next()) {
        TCaller& caller = callers[static_cast<std::size_t>(step % 16 % count)];
        const int kind = step / 16;
        switch (kind) {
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
        case 8:
            if (caller.Fd >= 0 && !caller.HungUp)
                ::close(caller.Fd);
            caller.HungUp = true;
            left.push_back(caller);
            caller = TCaller();
            caller.Fd = Connect(path, false);
            caller.CalledAt = listener.Clock;
            caller.Exact = allExact;
            RunOnce();
            break;
        default:
            Pass(listener, static_cast<qint64>(kind - 8) * std::max(next(), 0));
            break;
        }
    }

    // The budget's end: a caller the listener took at once and that still waits for more is let go
    // when its time is up; one that may still be queued hangs up.
    RunOnce();
    bool waiting = false;
    for (TCaller& caller : callers) {
        QByteArray token;
        if (caller.Fd < 0 || caller.HungUp || Expected(caller, listener.Clock, token) != TOutcome::Waits)
            continue;
        if (caller.Exact) {
            waiting = true;
        } else {
            ::close(caller.Fd);
            caller.HungUp = true;
        }
    }
    if (waiting)
        Pass(listener, Budget);
    QList<QByteArray> expected;
    for (TCaller& caller : callers) {
        if (caller.Fd < 0 || caller.HungUp)
            continue;
        QByteArray token;
        const TOutcome outcome = Expected(caller, listener.Clock, token);
        QByteArray answer;
        if (!AnswerOf(caller.Fd, answer))
            Fault(outcome == TOutcome::Answered ? "a request was not answered at once"
                  : outcome == TOutcome::Waits  ? "a caller was not let go at its budget's end"
                                                : "a caller that is not to be answered was not let go at once");
        if (outcome == TOutcome::Answered && answer != "ok\n")
            Fault("a well-formed request of this user, finished within its budget, was not answered \"ok\"");
        if ((outcome == TOutcome::LetGo || outcome == TOutcome::Waits) && !answer.isEmpty())
            Fault(caller.Other ? "another user's caller was answered"
                               : "a malformed request, or one finished past its budget, was answered");
        if (outcome == TOutcome::Either && !answer.isEmpty() && answer != "ok\n")
            Fault("a request was answered other than \"ok\"");
        if (answer == "ok\n")
            expected.append(token);
        ::close(caller.Fd);
    }
    // Hung-up callers that asked in time were answered too (they may not have read it); those that
    // asked late and may have waited in the queue may have been.
    QList<QByteArray> perhaps;
    callers.insert(callers.end(), left.begin(), left.end());
    for (const TCaller& caller : callers) {
        QByteArray token;
        const TOutcome outcome = caller.HungUp ? Expected(caller, listener.Clock, token) : TOutcome::LetGo;
        if (outcome == TOutcome::Answered)
            expected.append(token);
        else if (outcome == TOutcome::Either)
            perhaps.append(token);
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
    for (const QByteArray& token : expected) {
        if (!tokens.removeOne(token))
            Fault("a request answered in time did not bring the window forward, or with another token");
    }
    for (const QByteArray& token : tokens) {
        if (!perhaps.removeOne(token))
            Fault("the window was asked forward other than once per well-formed request, or with another token");
    }
    return 0;
}
