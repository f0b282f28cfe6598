// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per user and settings folder: who is first, the request to come forward, and
// the names that must fit a socket path; what lies at the lock's name, which folder is trusted, and
// callers that hang up, say nothing, say too much or are another user.
#include "TSingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <csignal>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The uid the other-user cases run as (Debian's "nobody").
constexpr uid_t OtherUser = 65534;

// Runs a later start's request on its own thread while this one answers, as two processes would.
bool ActivateFromAnotherStart(const TSingleInstance& later, int timeoutMs, const QByteArray& token = QByteArray())
{
    std::atomic<int> result{-1};
    std::thread start([&] { result = later.ActivateRunning(token, timeoutMs) ? 1 : 0; });
    QElapsedTimer clock;
    clock.start();
    while (result < 0 && clock.elapsed() < timeoutMs + 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    start.join();
    return result == 1;
}

void PumpEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

sockaddr_un AddressOf(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return address;
}

// A plain client on this thread, the running copy's events pumped while it waits.
int ConnectTo(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un address = AddressOf(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Everything the running copy sends back until it hangs up (or two seconds pass).
QByteArray AnswerTo(int fd)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        char buffer[64];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0)
            got.append(buffer, n);
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            break; // hung up (or reset, when the caller's bytes were left unread)
    }
    return got;
}

// Sends the pieces one by one, the running copy's events pumped between them.
QByteArray Exchange(const QString& path, const QList<QByteArray>& pieces)
{
    const int fd = ConnectTo(path);
    if (fd < 0)
        return "(no connection)";
    for (const QByteArray& piece : pieces) {
        (void)!::send(fd, piece.constData(), static_cast<std::size_t>(piece.size()), MSG_NOSIGNAL);
        PumpEvents(20);
    }
    const QByteArray answer = AnswerTo(fd);
    ::close(fd);
    return answer;
}

// Runs body on a thread of its own whose effective uid is the other user's; its file-system uid
// stays this one's, so that it reaches this user's closed folder and still shows as the other user
// to a socket's peer. Only the calling thread's credentials change (the raw system call).
template <typename Body>
void AsOtherUser(Body&& body)
{
    std::thread other([&] {
        if (::syscall(SYS_setresuid, -1, OtherUser, -1) != 0)
            return;
        ::setfsuid(0);
        body();
        ::syscall(SYS_setresuid, -1, 0, -1);
    });
    other.join();
}

// Ends the test program when what it watches takes longer than seconds: a start that hangs is
// reported, not waited for.
class TWatchdog {
public:
    explicit TWatchdog(const char* what, int seconds = 5)
        : FThread([this, what, seconds] {
              std::unique_lock<std::mutex> lock(FMutex);
              if (!FDone.wait_for(lock, std::chrono::seconds(seconds), [this] { return FOver; })) {
                  std::fprintf(stderr, "FAILED: hangs: %s\n", what);
                  std::_Exit(1);
              }
          })
    {
    }
    ~TWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FOver = true;
        }
        FDone.notify_one();
        FThread.join();
    }

private:
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FOver = false;
    std::thread FThread;
};

class TEnvironment {
public:
    TEnvironment(const char* name, std::optional<QByteArray> value) : FName(name)
    {
        if (qEnvironmentVariableIsSet(name))
            FOld = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~TEnvironment()
    {
        if (FOld)
            qputenv(FName, *FOld);
        else
            qunsetenv(FName);
    }

private:
    const char* FName;
    std::optional<QByteArray> FOld;
};

} // namespace

TEST(SingleInstance, FirstStartClaimsSameFolderAsksDifferentFolderRuns)
{
    QTemporaryDir runtime;
    QTemporaryDir folderA;
    QTemporaryDir folderB;
    ASSERT_TRUE(runtime.isValid() && folderA.isValid() && folderB.isValid());

    TSingleInstance first(TSingleInstance::UserFolderKey(folderA.path()), runtime.path());
    ASSERT_TRUE(first.Claim());
    int activations = 0;
    first.SetOnActivate([&](const QByteArray&) { ++activations; });

    TSingleInstance second(TSingleInstance::UserFolderKey(folderA.path()), runtime.path());
    EXPECT_FALSE(second.Claim()) << "the same folder runs once";
    EXPECT_TRUE(ActivateFromAnotherStart(second, 3000));
    EXPECT_EQ(activations, 1);

    // The same folder by another spelling of its path, and through a link.
    const QString roundabout = folderA.path() + QStringLiteral("/../") + QFileInfo(folderA.path()).fileName();
    TSingleInstance third(TSingleInstance::UserFolderKey(roundabout), runtime.path());
    EXPECT_FALSE(third.Claim()) << "a folder is known by what it is, not by its path";
    const QString link = folderB.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(folderA.path(), link));
    TSingleInstance linked(TSingleInstance::UserFolderKey(link), runtime.path());
    EXPECT_FALSE(linked.Claim()) << "a link to the folder is the same folder";

    TSingleInstance other(TSingleInstance::UserFolderKey(folderB.path()), runtime.path());
    EXPECT_TRUE(other.Claim()) << "another folder has its own settings and its own copy";
}

TEST(SingleInstance, RequestBeforeTheWindowExistsIsKept)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    TSingleInstance first("key", runtime.path());
    ASSERT_TRUE(first.Claim());
    TSingleInstance second("key", runtime.path());
    ASSERT_FALSE(second.Claim());
    EXPECT_TRUE(ActivateFromAnotherStart(second, 3000, "start-1"));
    QList<QByteArray> tokens;
    first.SetOnActivate([&](const QByteArray& token) { tokens.append(token); });
    EXPECT_EQ(tokens, QList<QByteArray>{"start-1"})
        << "a request that came during start-up is answered once the window is there";
}

TEST(SingleInstance, RequestWhileAStartUpMessageShowsRaisesIt)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    TSingleInstance first("key", runtime.path());
    ASSERT_TRUE(first.Claim());
    // The box the window's creation shows, before there is a window; the user has minimized it.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Nightglow 3.2"),
                    QStringLiteral("An error occurred while loading preferences"), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.showMinimized();
    PumpEvents(50);
    ASSERT_TRUE(box.isMinimized());
    TSingleInstance second("key", runtime.path());
    ASSERT_FALSE(second.Claim());
    EXPECT_TRUE(ActivateFromAnotherStart(second, 3000));
    PumpEvents(50);
    EXPECT_FALSE(box.isMinimized()) << "a second start brings the message box forward";
    EXPECT_TRUE(box.isVisible());
    int activations = 0;
    first.SetOnActivate([&](const QByteArray&) { ++activations; });
    EXPECT_EQ(activations, 1) << "and the window comes forward once it is there";
}

TEST(SingleInstance, EndedCopyFreesTheFolderAndNoAnswerIsFalse)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    {
        TSingleInstance first("key", runtime.path());
        ASSERT_TRUE(first.Claim());
    }
    TSingleInstance next("key", runtime.path());
    EXPECT_TRUE(next.Claim()) << "the lock goes with the copy that held it";

    TSingleInstance nobody("another key", runtime.path());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(nobody.ActivateRunning(QByteArray(), 300)) << "no copy listens";
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(SingleInstance, NamesFitASocketPath)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString deep = runtime.path() + QStringLiteral("/") + QString(120, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(QFile::setPermissions(deep, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray longKey = TSingleInstance::UserFolderKey(QString(4000, QLatin1Char('f')));
    for (const QString& folder : {runtime.path(), deep}) {
        TSingleInstance instance(longKey, folder);
        EXPECT_LE(instance.SocketPath().toLocal8Bit().size(), 100) << folder.toStdString();
        EXPECT_TRUE(instance.LockFileName().startsWith(folder + QLatin1Char('/')))
            << "a long folder path keeps its files: " << instance.LockFileName().toStdString();
        // A path too long for a socket address reaches the same folder through its descriptor.
        EXPECT_TRUE(instance.SocketPath().startsWith(folder + QLatin1Char('/'))
                    || instance.SocketPath().startsWith(QStringLiteral("/proc/self/fd/")))
            << "the socket stays beside the lock: " << instance.SocketPath().toStdString();
        EXPECT_TRUE(instance.Claim()) << folder.toStdString();
        TSingleInstance second(longKey, folder);
        EXPECT_FALSE(second.Claim());
        EXPECT_TRUE(ActivateFromAnotherStart(second, 3000)) << folder.toStdString();
    }
}

// The runtime folder is used only when it is the user's own and closed to others; else the files
// go to a private folder in the user's cache folder, never to a shared one.
TEST(SingleInstance, OnlyAFolderOfTheUsersOwnHoldsTheFiles)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString cache = scratch.path() + QStringLiteral("/cache");
    const TEnvironment cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache));
    const QString privateFolder = cache + QStringLiteral("/nightglow");
    const QString own = scratch.path() + QStringLiteral("/own");
    ASSERT_TRUE(QDir().mkpath(own));
    ::chmod(QFile::encodeName(own).constData(), 0700);

    struct TCase {
        const char* what;
        std::function<QString()> make; // the runtime folder to offer
        bool used;
        bool rootOnly = false;
    };
    const auto folderWithMode = [&](const char* name, mode_t mode) {
        return [&, name, mode] {
            const QString path = scratch.path() + QLatin1Char('/') + QLatin1String(name);
            QDir().mkpath(path);
            ::chmod(QFile::encodeName(path).constData(), mode);
            return path;
        };
    };
    const std::vector<TCase> cases = {
        {"the user's own, mode 0700", [&] { return own; }, true},
        {"open to everyone (0777)", folderWithMode("open", 0777), false},
        {"readable by the group (0750)", folderWithMode("group", 0750), false},
        {"not writable (0500)", folderWithMode("unwritable", 0500), false},
        {"missing", [&] { return scratch.path() + QStringLiteral("/missing"); }, false},
        {"a link to the user's own folder",
         [&] {
             const QString link = scratch.path() + QStringLiteral("/link");
             QFile::link(own, link);
             return link;
         },
         false},
        {"another user's, mode 0700",
         [&] {
             const QString path = folderWithMode("theirs", 0700)();
             (void)!::chown(QFile::encodeName(path).constData(), OtherUser, OtherUser);
             return path;
         },
         false, true},
    };
    for (const TCase& c : cases) {
        if (c.rootOnly && ::getuid() != 0)
            continue;
        const QString offered = c.make();
        const TEnvironment runtime("XDG_RUNTIME_DIR", QFile::encodeName(offered));
        TSingleInstance first("key");
        const QString expected = c.used ? offered : privateFolder;
        EXPECT_EQ(QFileInfo(first.LockFileName()).path(), expected) << c.what;
        EXPECT_TRUE(first.SocketPath().startsWith(expected + QLatin1Char('/'))) << c.what;
        EXPECT_TRUE(first.Claim()) << c.what;
        TSingleInstance second("key");
        EXPECT_FALSE(second.Claim()) << c.what << ": one folder, one window";
        EXPECT_TRUE(ActivateFromAnotherStart(second, 3000)) << c.what;
    }
    // The private folder is made closed, and one found open is closed again.
    ::chmod(QFile::encodeName(privateFolder).constData(), 0755);
    const TEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    TSingleInstance reopened("key");
    EXPECT_EQ(QFileInfo(reopened.LockFileName()).path(), privateFolder) << "no runtime folder: the private one";
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(privateFolder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // A link in its place is not followed: the files go nowhere, and the program runs unguarded.
    const QString elsewhere = scratch.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
    ASSERT_TRUE(QDir(privateFolder).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere, privateFolder));
    TSingleInstance linked("key");
    EXPECT_TRUE(linked.LockFileName().isEmpty()) << linked.LockFileName().toStdString();
    EXPECT_TRUE(linked.Claim());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// Whatever lies at the lock's name that no live copy holds is taken over, without opening what is
// not a regular file and without waiting on anything.
TEST(SingleInstance, WhatLiesAtTheLockNameIsTakenOver)
{
    QTemporaryDir runtime;
    QTemporaryDir outside;
    ASSERT_TRUE(runtime.isValid() && outside.isValid());
    // Where the files would go if the runtime folder were given up.
    const TEnvironment cacheHome("XDG_CACHE_HOME", QFile::encodeName(outside.path() + QStringLiteral("/cache")));
    const QString target = outside.path() + QStringLiteral("/target");
    struct TCase {
        const char* what;
        std::function<void(const QByteArray& lock)> put;
        bool rootOnly = false;
    };
    // A regular file with these bytes at a path.
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        (void)f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    const auto lockHolding = [writeFile](QByteArray bytes) {
        return [writeFile, bytes](const QByteArray& lock) { writeFile(QFile::decodeName(lock), bytes); };
    };
    const std::vector<TCase> cases = {
        {"an empty file", lockHolding("")},
        {"garbage", lockHolding("\x01\xff not a lock\n\n\n")},
        {"the number of a process that has ended", lockHolding("2147483646\nnightglow\n")},
        {"the number of a live process that is no copy of the program (1)", lockHolding("1\n")},
        {"a file no one may read",
         [&](const QByteArray& lock) {
             writeFile(QFile::decodeName(lock), "1\n");
             ::chmod(lock.constData(), 0);
         }},
        {"a dangling link", [](const QByteArray& lock) { (void)!::symlink("/nonexistent/lock", lock.constData()); }},
        {"a link to a regular file elsewhere",
         [&](const QByteArray& lock) {
             writeFile(target, "kept\n");
             (void)!::symlink(QFile::encodeName(target).constData(), lock.constData());
         }},
        {"a link to /dev/zero", [](const QByteArray& lock) { (void)!::symlink("/dev/zero", lock.constData()); }},
        {"a FIFO", [](const QByteArray& lock) { ::mkfifo(lock.constData(), 0600); }},
        {"a folder", [](const QByteArray& lock) { ::mkdir(lock.constData(), 0700); }},
        {"a device", [](const QByteArray& lock) { ::mknod(lock.constData(), S_IFCHR | 0600, makedev(1, 5)); }, true},
        {"another user's file",
         [&](const QByteArray& lock) {
             writeFile(QFile::decodeName(lock), "");
             (void)!::chown(lock.constData(), OtherUser, OtherUser);
         },
         true},
    };
    int round = 0;
    for (const TCase& c : cases) {
        if (c.rootOnly && ::getuid() != 0)
            continue;
        const QByteArray key = "key " + QByteArray::number(++round);
        TSingleInstance first(key, runtime.path());
        c.put(QFile::encodeName(first.LockFileName()));
        bool claimed = false;
        {
            const TWatchdog watchdog(c.what);
            claimed = first.Claim();
        }
        EXPECT_TRUE(claimed) << c.what << ": taken over";
        EXPECT_EQ(QFileInfo(first.LockFileName()).path(), runtime.path()) << c.what << ": in its place";
        TSingleInstance second(key, runtime.path());
        EXPECT_FALSE(second.Claim()) << c.what << ": and really held";
    }
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept\n") << "a file a link led to is left as it was";
}

// What the running copy takes for a request: exactly one line "activate", or "activate" and a
// token, within the size bound; a token that is not printable ASCII without spaces, or longer than
// 255 bytes, is handed on as none.
TEST(SingleInstance, OnlyAWellFormedRequestIsAnswered)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    TSingleInstance first("key", runtime.path());
    ASSERT_TRUE(first.Claim());
    QList<QByteArray> tokens;
    first.SetOnActivate([&](const QByteArray& token) { tokens.append(token); });
    const QByteArray longest(255, 'x');
    struct TCase {
        const char* what;
        QList<QByteArray> pieces;
        std::optional<QByteArray> token; // handed on; none: not answered
    };
    const std::vector<TCase> cases = {
        {"plain", {"activate\n"}, ""},
        {"with a token", {"activate startup-id_12:3\n"}, "startup-id_12:3"},
        {"the longest token (a 265-byte request)", {"activate " + longest + "\n"}, longest},
        {"a token one byte longer", {"activate " + longest + "x\n"}, std::nullopt},
        {"in pieces", {"act", "iva", "te ab", "c\n"}, "abc"},
        {"a token with a space", {"activate a b\n"}, ""},
        {"a token with a tab", {"activate a\tb\n"}, ""},
        {"a token with a control byte", {"activate a\x01z\n"}, ""},
        {"a token with a byte above ASCII", {"activate caf\xc3\xa9\n"}, ""},
        {"a token with DEL", {"activate a\x7f\n"}, ""},
        {"no line end", {"activate"}, std::nullopt},
        {"another word", {"activated\n"}, std::nullopt},
        {"capitals", {"ACTIVATE\n"}, std::nullopt},
        {"a line end first", {"\nactivate\n"}, std::nullopt},
        {"a NUL inside", {QByteArray("activ\0ate\n", 10)}, std::nullopt},
        {"nothing", {}, std::nullopt},
        {"a flood", {QByteArray(100000, 'a')}, std::nullopt},
    };
    for (const TCase& c : cases) {
        tokens.clear();
        const QByteArray answer = Exchange(first.SocketPath(), c.pieces);
        if (c.token) {
            EXPECT_EQ(answer, "ok\n") << c.what;
            EXPECT_EQ(tokens, QList<QByteArray>{*c.token}) << c.what;
        } else {
            EXPECT_EQ(answer, "") << c.what;
            EXPECT_TRUE(tokens.isEmpty()) << c.what;
        }
    }
    // A later start hands on its token only when it is usable.
    for (const QByteArray& token : {QByteArray("abc"), QByteArray("a b"), QByteArray(256, 'y')}) {
        tokens.clear();
        TSingleInstance second("key", runtime.path());
        ASSERT_FALSE(second.Claim());
        EXPECT_TRUE(ActivateFromAnotherStart(second, 3000, token));
        EXPECT_EQ(tokens, QList<QByteArray>{token == "abc" ? token : QByteArray()}) << token.toStdString();
    }
}

TEST(SingleInstance, TokenComesFromTheEnvironment)
{
    struct TCase {
        std::optional<QByteArray> activation, startup;
        QByteArray expected;
    };
    const std::vector<TCase> cases = {
        {std::nullopt, std::nullopt, ""},
        {"wayland-1", "x11-1", "wayland-1"},
        {"", "x11-1", "x11-1"},
        {std::nullopt, "x11-1", "x11-1"},
        {"wayland-1", std::nullopt, "wayland-1"},
    };
    for (const TCase& c : cases) {
        const TEnvironment activation("XDG_ACTIVATION_TOKEN", c.activation);
        const TEnvironment startup("DESKTOP_STARTUP_ID", c.startup);
        EXPECT_EQ(TSingleInstance::TokenFromEnvironment(), c.expected);
    }
}

// A caller that hangs up before the answer, or many that say nothing, neither end the running copy
// nor keep a real start from being answered.
TEST(SingleInstance, CallersThatHangUpOrSayNothingDoNotHarm)
{
    // As in a process that has not set SIGPIPE aside: the copy itself must not write into a
    // connection its caller has left.
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    TSingleInstance first("key", runtime.path());
    ASSERT_TRUE(first.Claim());
    int activations = 0;
    first.SetOnActivate([&](const QByteArray&) { ++activations; });
    for (int i = 0; i < 5; ++i) {
        const int fd = ConnectTo(first.SocketPath());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, "activate\n", 9, MSG_NOSIGNAL), 9);
        ::close(fd);
    }
    QElapsedTimer clock;
    clock.start();
    while (activations < 5 && clock.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(activations, 5) << "each caller that asked and hung up still brings the window forward";

    std::vector<int> silent;
    for (int i = 0; i < 20; ++i) {
        const int fd = ConnectTo(first.SocketPath());
        if (fd >= 0)
            silent.push_back(fd);
    }
    EXPECT_GE(silent.size(), 10u);
    TSingleInstance second("key", runtime.path());
    ASSERT_FALSE(second.Claim());
    EXPECT_TRUE(ActivateFromAnotherStart(second, 3000)) << "twenty silent callers hold up a real start";
    // Each silent caller is let go in the end.
    std::size_t released = 0;
    clock.restart();
    while (released < silent.size() && clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        released = 0;
        for (const int fd : silent) {
            char byte;
            released += ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(released, silent.size()) << "silent callers are let go";
    for (const int fd : silent)
        ::close(fd);
    std::signal(SIGPIPE, previous);
}

// Each side talks only to the same user: a request from another user is not answered, and an
// answer from another user is not trusted (nor is the request said to it).
TEST(SingleInstance, AnotherUserIsNeitherAnsweredNorTrusted)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "skipped: another user's side needs root to play";
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    TSingleInstance first("key", runtime.path());
    ASSERT_TRUE(first.Claim());
    int activations = 0;
    first.SetOnActivate([&](const QByteArray&) { ++activations; });
    int fd = -1;
    AsOtherUser([&] { fd = ConnectTo(first.SocketPath()); });
    ASSERT_GE(fd, 0);
    (void)!::send(fd, "activate\n", 9, MSG_NOSIGNAL);
    EXPECT_EQ(AnswerTo(fd), "") << "another user's request";
    ::close(fd);
    EXPECT_EQ(activations, 0);

    // Another user listens where a start looks for the running copy and answers "ok".
    TSingleInstance later("other key", runtime.path());
    const QString path = later.SocketPath();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    AsOtherUser([&] { ::listen(listener, 4); });
    std::atomic<int> heard{0};
    std::thread impostor([&] {
        pollfd entry{listener, POLLIN, 0};
        if (::poll(&entry, 1, 3000) <= 0)
            return;
        const int client = ::accept(listener, nullptr, nullptr);
        char buffer[64];
        pollfd readable{client, POLLIN, 0};
        if (::poll(&readable, 1, 1000) > 0)
            heard = static_cast<int>(::recv(client, buffer, sizeof(buffer), MSG_DONTWAIT));
        (void)!::send(client, "ok\n", 3, MSG_NOSIGNAL);
        ::close(client);
    });
    EXPECT_FALSE(later.ActivateRunning(QByteArray("secret"), 1500)) << "another user's answer is not trusted";
    impostor.join();
    ::close(listener);
    EXPECT_LE(heard, 0) << "the request went to another user";
}
