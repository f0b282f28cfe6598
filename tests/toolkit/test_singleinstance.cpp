// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per user and settings folder: who is first, the request to come forward, and
// the names that must fit a socket path; what lies at the lock's name, which folder is trusted, and
// callers that hang up, say nothing, say too much, take their time or are another user; where the
// copies meet whatever each start's environment, places that come and go, a copy that cannot
// listen, a start meeting an exiting copy, no private place at all, and many starts at once.
#include "TSingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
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
    EXPECT_FALSE(QFileInfo::exists(next.LockFileName())) << "and so does its file";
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

// A place is used only when it is the user's own and closed to others, and made only in a shared
// folder with the sticky bit; never followed through a link.
TEST(SingleInstance, OnlyAFolderOfTheUsersOwnHoldsTheFiles)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString root = scratch.path();
    const auto folderWithMode = [&](const char* name, mode_t mode) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    };
    const QString own = folderWithMode("own", 0700);
    const QString sticky = folderWithMode("sticky", 01777);
    const QString open = folderWithMode("open", 0777);
    struct TCase {
        const char* what;
        std::function<QString()> make; // the place to offer
        bool Make;
        bool used;
        bool rootOnly = false;
    };
    const std::vector<TCase> cases = {
        {"the user's own, mode 0700", [&] { return own; }, false, true},
        {"open to everyone (0777)", [&] { return folderWithMode("o777", 0777); }, false, false},
        {"readable by the group (0750)", [&] { return folderWithMode("g750", 0750); }, false, false},
        {"not writable (0500)", [&] { return folderWithMode("u500", 0500); }, false, false},
        {"missing", [&] { return root + QStringLiteral("/missing"); }, false, false},
        {"missing, made in a sticky shared folder", [&] { return sticky + QStringLiteral("/made"); }, true, true},
        {"the user's own in a sticky folder with mode 0755, closed again",
         [&] {
             const QString path = sticky + QStringLiteral("/reopened");
             QDir().mkpath(path);
             ::chmod(QFile::encodeName(path).constData(), 0755);
             return path;
         },
         true, true},
        {"missing, in a shared folder without the sticky bit",
         [&] { return open + QStringLiteral("/made"); }, true, false},
        {"a link to the user's own folder",
         [&] {
             const QString link = sticky + QStringLiteral("/link");
             QFile::link(own, link);
             return link;
         },
         true, false},
        {"another user's, mode 0700",
         [&] {
             const QString path = sticky + QStringLiteral("/theirs");
             QDir().mkpath(path);
             ::chmod(QFile::encodeName(path).constData(), 0700);
             (void)!::chown(QFile::encodeName(path).constData(), OtherUser, OtherUser);
             return path;
         },
         true, false, true},
    };
    for (const TCase& c : cases) {
        if (c.rootOnly && ::getuid() != 0)
            continue;
        const QString offered = c.make();
        TSingleInstance first("key", {{offered, c.Make}}, QString());
        EXPECT_EQ(first.Folder(), c.used ? offered : QString()) << c.what;
        if (!c.used) {
            EXPECT_TRUE(first.LockFileName().isEmpty()) << c.what;
            EXPECT_TRUE(first.Claim()) << c.what << ": runs unguarded";
            continue;
        }
        struct stat info{};
        ASSERT_EQ(::lstat(QFile::encodeName(offered).constData(), &info), 0) << c.what;
        EXPECT_EQ(info.st_mode & 07777, 0700u) << c.what;
        EXPECT_TRUE(first.SocketPath().startsWith(offered + QLatin1Char('/'))) << c.what;
        EXPECT_TRUE(first.Claim()) << c.what;
        TSingleInstance second("key", {{offered, c.Make}}, QString());
        EXPECT_FALSE(second.Claim()) << c.what << ": one folder, one window";
        EXPECT_TRUE(ActivateFromAnotherStart(second, 3000)) << c.what;
    }
    EXPECT_TRUE(QDir(own).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System))
        << "the files of the copies went with them, and a link to the folder led nothing into it";
}

// The user's places depend on the user alone: starts from another session, su, sudo, ssh or cron
// see other XDG_RUNTIME_DIR, HOME and cache folders, and still meet the same copy.
TEST(SingleInstance, OneCopyWhateverEachStartsEnvironment)
{
    QTemporaryDir scratch;
    QTemporaryDir settings;
    ASSERT_TRUE(scratch.isValid() && settings.isValid());
    const QString root = scratch.path();
    const auto privateFolder = [&](const QString& name) {
        const QString path = root + QLatin1Char('/') + name;
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), 0700);
        return QFile::encodeName(path);
    };
    const QByteArray runtime = privateFolder(QStringLiteral("runtime"));
    const QByteArray otherRuntime = privateFolder(QStringLiteral("other-runtime"));
    const QByteArray runtimeLink = QFile::encodeName(root + QStringLiteral("/runtime-link"));
    ASSERT_EQ(::symlink(runtime.constData(), runtimeLink.constData()), 0);
    const QByteArray home = privateFolder(QStringLiteral("home"));
    // A home in which nothing can be made: a file stands where it should be.
    const QByteArray fileHome = QFile::encodeName(root + QStringLiteral("/file-home"));
    QFile(QFile::decodeName(fileHome)).open(QIODevice::WriteOnly);
    // A home whose cache folder for the program is a link to a private folder of the user's.
    const QByteArray linkedHome = privateFolder(QStringLiteral("linked-home"));
    privateFolder(QStringLiteral("linked-home/.cache"));
    ASSERT_EQ(::symlink(privateFolder(QStringLiteral("own")).constData(), (linkedHome + "/.cache/nightglow").constData()),
              0);
    // A home whose cache folder for the program is another user's.
    const QByteArray theirsHome = privateFolder(QStringLiteral("theirs-home"));
    const QByteArray theirs = privateFolder(QStringLiteral("theirs-home/.cache/nightglow"));
    (void)!::chown(theirs.constData(), OtherUser, OtherUser);

    using TVars = std::vector<std::pair<const char*, std::optional<QByteArray>>>;
    struct TCase {
        const char* what;
        TVars vars;
    };
    const std::vector<TCase> cases = {
        {"a private runtime folder", {{"XDG_RUNTIME_DIR", runtime}, {"HOME", home}}},
        {"no runtime folder", {{"XDG_RUNTIME_DIR", std::nullopt}, {"HOME", home}}},
        {"the runtime folder through a link", {{"XDG_RUNTIME_DIR", runtimeLink}, {"HOME", home}}},
        {"another private runtime folder", {{"XDG_RUNTIME_DIR", otherRuntime}, {"HOME", home}}},
        {"no HOME and no runtime folder", {{"XDG_RUNTIME_DIR", std::nullopt}, {"HOME", std::nullopt}}},
        {"a HOME nothing can be made in", {{"XDG_RUNTIME_DIR", std::nullopt}, {"HOME", fileHome}}},
        {"a cache folder that is a link", {{"XDG_RUNTIME_DIR", std::nullopt}, {"HOME", linkedHome}}},
        {"a cache folder of another user", {{"XDG_RUNTIME_DIR", std::nullopt}, {"HOME", theirsHome}}},
        {"another cache home", {{"XDG_RUNTIME_DIR", std::nullopt}, {"XDG_CACHE_HOME", otherRuntime}}},
    };
    const auto withVars = [](const TVars& vars, const std::function<void()>& body) {
        std::vector<std::unique_ptr<TEnvironment>> set;
        set.push_back(std::make_unique<TEnvironment>("XDG_CACHE_HOME", std::nullopt));
        for (const auto& [name, value] : vars)
            set.push_back(std::make_unique<TEnvironment>(name, value));
        body();
    };
    const QByteArray key = TSingleInstance::UserFolderKey(settings.path());
    std::unique_ptr<TSingleInstance> first;
    withVars(cases.front().vars, [&] {
        first = std::make_unique<TSingleInstance>(key);
        ASSERT_TRUE(first->Claim());
    });
    int activations = 0;
    first->SetOnActivate([&](const QByteArray&) { ++activations; });
    int asked = 0;
    for (const TCase& c : cases) {
        withVars(c.vars, [&] {
            TSingleInstance later(key);
            EXPECT_FALSE(later.Claim()) << c.what << ": a second window on one settings folder";
            EXPECT_TRUE(ActivateFromAnotherStart(later, 3000)) << c.what;
            EXPECT_EQ(activations, ++asked) << c.what;
        });
    }
    const QString lock = first->LockFileName();
    first.reset();
    QFile::remove(lock); // the files a copy leaves in the user's shared places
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

namespace {

QString PrivateFolder(const QString& path, mode_t mode = 0700)
{
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

// Holds the lock at path as a copy does, from a descriptor of its own.
int HoldLock(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// A copy holds the lock in each of the user's places, always taken in one order: a start that sees
// a place the first copy did not (the runtime folder made at login after it started), or misses
// one it had (removed at logout), still meets it.
TEST(SingleInstance, PlacesThatComeAndGoBetweenStartsStillMeet)
{
    struct TCase {
        const char* what;
        bool runtimeAtFirst, runtimeAtLater;
    };
    const std::vector<TCase> cases = {
        {"the runtime folder made after the first start", false, true},
        {"the runtime folder gone after the first start", true, false},
        {"both there for both", true, true},
    };
    for (const TCase& c : cases) {
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString runtime = scratch.path() + QStringLiteral("/runtime");
        const QString shared = PrivateFolder(scratch.path() + QStringLiteral("/tmp"), 01777);
        const std::vector<TSingleInstance::TPlace> places = {{runtime, false}, {shared + QStringLiteral("/ng"), true}};
        if (c.runtimeAtFirst)
            PrivateFolder(runtime);
        TSingleInstance first("key", places, QString());
        ASSERT_TRUE(first.Claim()) << c.what;
        EXPECT_EQ(first.ListeningAt().size(), c.runtimeAtFirst ? 2 : 1) << c.what;
        if (c.runtimeAtLater)
            PrivateFolder(runtime);
        else
            ASSERT_TRUE(QDir().rename(runtime, scratch.path() + QStringLiteral("/logged-out"))) << c.what;
        TSingleInstance later("key", places, QString());
        EXPECT_FALSE(later.Claim()) << c.what << ": a second window";
        EXPECT_TRUE(ActivateFromAnotherStart(later, 3000)) << c.what;
        // The start that lost let go of what it took on the way.
        TSingleInstance third("key", places, QString());
        EXPECT_FALSE(third.Claim()) << c.what;
        EXPECT_TRUE(ActivateFromAnotherStart(third, 3000)) << c.what;
    }
}

// A copy that takes a lock but cannot listen beside it lets that lock go, so that a later start
// either reaches the copy elsewhere or becomes the window, instead of waiting on nobody.
TEST(SingleInstance, ACopyThatCannotListenLetsItsLockGo)
{
    enum TLater { laRaises, laBecomesTheWindow };
    struct TCase {
        const char* what;
        bool secondPlace;      // a second place, free
        mode_t settingsMode;   // of the settings folder (0700: no other user can open it)
        bool fullFolder;       // the folder at the socket name holds something
        TLater later;
        int listening;         // addresses the first copy answers at
    };
    const std::vector<TCase> cases = {
        {"a folder at the socket name, a second place free", true, 0755, true, laRaises, 1},
        {"a folder at the socket name and no other place", false, 0755, true, laBecomesTheWindow, 0},
        {"the same, the settings folder closed to others", false, 0700, true, laRaises, 1},
        {"an empty folder at the socket name is taken over", false, 0755, false, laRaises, 1},
    };
    for (const TCase& c : cases) {
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString settings = PrivateFolder(scratch.path() + QStringLiteral("/settings"), c.settingsMode);
        std::vector<TSingleInstance::TPlace> places = {{PrivateFolder(scratch.path() + QStringLiteral("/a")), false}};
        if (c.secondPlace)
            places.push_back({PrivateFolder(scratch.path() + QStringLiteral("/b")), false});
        const QByteArray key = TSingleInstance::UserFolderKey(settings);
        TSingleInstance first(key, places, settings);
        ASSERT_TRUE(QDir().mkpath(first.SocketPath() + (c.fullFolder ? QStringLiteral("/inside") : QString())));
        ASSERT_TRUE(first.Claim()) << c.what;
        EXPECT_EQ(first.ListeningAt().size(), c.listening) << c.what;
        TSingleInstance later(key, places, settings);
        if (c.later == laBecomesTheWindow) {
            EXPECT_TRUE(later.Claim()) << c.what << ": a later start becomes the window";
        } else {
            EXPECT_FALSE(later.Claim()) << c.what;
            EXPECT_TRUE(ActivateFromAnotherStart(later, 3000)) << c.what << ": a later start raises the window";
        }
    }
}

// A start that meets a copy while it exits (its socket gone, its lock not yet) takes the lock once
// it is let go and becomes the window, which later starts then reach.
TEST(SingleInstance, AStartAsTheRunningCopyExitsBecomesTheWindow)
{
    struct TCase {
        const char* what;
        int letGoAfterMs; // < 0: never
        TSingleInstance::TAnswer answer;
    };
    const std::vector<TCase> cases = {
        {"the lock let go while the start waits", 300, TSingleInstance::anClaimed},
        {"the lock let go before the start asks", 0, TSingleInstance::anClaimed},
        {"a copy that holds its lock and never answers", -1, TSingleInstance::anNoAnswer},
    };
    for (const TCase& c : cases) {
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        TSingleInstance later("key", runtime.path());
        // The exiting copy, between letting its socket go and its lock.
        const int exiting = HoldLock(later.LockFileName());
        ASSERT_GE(exiting, 0);
        EXPECT_FALSE(later.Claim()) << c.what;
        if (c.letGoAfterMs == 0)
            ::close(exiting);
        std::thread exit([&] {
            if (c.letGoAfterMs <= 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(c.letGoAfterMs));
            ::close(exiting);
        });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(later.ActivateOrClaim(QByteArray(), 1500), c.answer) << c.what;
        exit.join();
        if (c.letGoAfterMs < 0) {
            EXPECT_GE(clock.elapsed(), 1400) << c.what << ": waits its time";
            ::close(exiting);
            continue;
        }
        EXPECT_EQ(later.ListeningAt().size(), 1) << c.what;
        TSingleInstance third("key", runtime.path());
        EXPECT_FALSE(third.Claim()) << c.what;
        EXPECT_TRUE(ActivateFromAnotherStart(third, 3000)) << c.what << ": the start that took over answers";
    }
}

// Where the user has no private place at all, a settings folder no other user can open is the lock
// itself, and the request goes over an abstract socket; a folder others can open guards nothing.
TEST(SingleInstance, NoPrivatePlaceTheClosedSettingsFolderIsTheLock)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::vector<TSingleInstance::TPlace> none = {{scratch.path() + QStringLiteral("/missing"), false}};
    struct TCase {
        const char* what;
        mode_t mode;
        bool guarded;
        bool rootOnly = false;
        bool theirs = false;
    };
    const std::vector<TCase> cases = {
        {"closed (0700)", 0700, true},
        {"searchable only (0711)", 0711, true},
        {"readable by others (0755)", 0755, false},
        {"readable by the group (0740)", 0740, false},
        {"another user's, closed", 0700, false, true, true},
    };
    int round = 0;
    for (const TCase& c : cases) {
        if (c.rootOnly && ::getuid() != 0)
            continue;
        const QString settings = PrivateFolder(scratch.path() + QStringLiteral("/s") + QString::number(++round), c.mode);
        if (c.theirs)
            (void)!::chown(QFile::encodeName(settings).constData(), OtherUser, OtherUser);
        const QByteArray key = TSingleInstance::UserFolderKey(settings);
        TSingleInstance first(key, none, settings);
        EXPECT_TRUE(first.Folder().isEmpty()) << c.what;
        ASSERT_TRUE(first.Claim()) << c.what;
        TSingleInstance later(key, none, settings);
        if (!c.guarded) {
            EXPECT_TRUE(first.ListeningAt().isEmpty()) << c.what;
            EXPECT_TRUE(later.Claim()) << c.what << ": runs unguarded";
            continue;
        }
        ASSERT_EQ(first.ListeningAt().size(), 1) << c.what;
        EXPECT_TRUE(first.ListeningAt().front().startsWith(QStringLiteral("@nightglow/"))) << c.what;
        EXPECT_FALSE(later.Claim()) << c.what << ": one window";
        EXPECT_TRUE(ActivateFromAnotherStart(later, 3000)) << c.what;
        if (::getuid() == 0) {
            // Another user cannot open the folder, so can neither hold its lock nor free it.
            int opened = -2;
            AsOtherUser([&] {
                ::setfsuid(OtherUser);
                opened = ::open(QFile::encodeName(settings).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            });
            EXPECT_LT(opened, 0) << c.what << ": another user opened the folder";
            if (opened >= 0)
                ::close(opened);
        }
    }
}

// Another user who takes the abstract name first can keep a later start from raising the window,
// but not make a second one: the folder's lock stays with the copy that holds it.
TEST(SingleInstance, AnAbstractNameTakenByAnotherUserMakesNoSecondWindow)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "skipped: another user's side needs root to play";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString settings = PrivateFolder(scratch.path() + QStringLiteral("/settings"));
    const std::vector<TSingleInstance::TPlace> none = {{scratch.path() + QStringLiteral("/missing"), false}};
    const QByteArray key = TSingleInstance::UserFolderKey(settings);
    TSingleInstance first(key, none, settings);
    const QByteArray name = '\0' + first.SocketPath().mid(1).toLatin1();
    const int impostor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    int listened = -1;
    AsOtherUser([&] {
        if (::bind(impostor, reinterpret_cast<const sockaddr*>(&address), length) == 0)
            listened = ::listen(impostor, 4);
    });
    ASSERT_EQ(listened, 0);
    ASSERT_TRUE(first.Claim());
    EXPECT_TRUE(first.ListeningAt().isEmpty());
    TSingleInstance later(key, none, settings);
    EXPECT_FALSE(later.Claim()) << "another user's name made a second window";
    EXPECT_EQ(later.ActivateOrClaim(QByteArray("secret"), 500), TSingleInstance::anNoAnswer);
    char buffer[64];
    const int heard = ::accept(impostor, nullptr, nullptr);
    const ssize_t said = heard >= 0 ? ::recv(heard, buffer, sizeof(buffer), MSG_DONTWAIT) : -1;
    EXPECT_LE(said, 0) << "the request went to another user";
    if (heard >= 0)
        ::close(heard);
    ::close(impostor);
}

// Each caller's budget runs from when it was taken, on the listener's clock (a clock the test
// moves): an idle caller's end lets go of it alone, bytes that trickle in do not buy more time,
// and a request finished in time is answered however it was spread.
TEST(SingleInstance, EachCallersBudgetIsItsOwn)
{
    enum TKind { Connect, Send, At, Expect };
    enum TState { Open, Answered, LetGo };
    struct TStep {
        TKind kind;
        int caller = 0;
        QByteArray bytes = {};
        qint64 ms = 0;       // At: the clock, from the case's start
        TState state = Open; // Expect
    };
    struct TCase {
        const char* what;
        std::vector<TStep> steps;
    };
    const auto connect = [](int caller) { return TStep{Connect, caller}; };
    const auto send = [](int caller, QByteArray bytes) { return TStep{Send, caller, bytes}; };
    const auto at = [](qint64 ms) { return TStep{At, 0, {}, ms}; };
    const auto expect = [](int caller, TState state) { return TStep{Expect, caller, {}, 0, state}; };
    const std::vector<TCase> cases = {
        {"a caller 250 ms behind an idle one, its request in two pieces",
         {connect(0), at(250), connect(1), send(1, "activ"), at(310), expect(0, LetGo), expect(1, Open),
          send(1, "ate\n"), at(320), expect(1, Answered)}},
        {"a request spread over the budget",
         {connect(0), send(0, "act"), at(100), send(0, "iva"), at(200), send(0, "te"), at(299), expect(0, Open),
          send(0, "\n"), at(299), expect(0, Answered)}},
        {"bytes that trickle in buy no time",
         {connect(0), send(0, "a"), at(150), send(0, "c"), at(290), send(0, "t"), at(300), expect(0, LetGo)}},
        {"a silent caller is let go at its budget's end, not before",
         {connect(0), at(299), expect(0, Open), at(300), expect(0, LetGo)}},
        {"callers taken at different times end at different times",
         {connect(0), at(100), connect(1), at(200), connect(2), at(300), expect(0, LetGo), expect(1, Open),
          expect(2, Open), at(400), expect(1, LetGo), expect(2, Open), send(2, "activate c\n"), at(499),
          expect(2, Answered)}},
    };
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    TSingleInstance first("key", runtime.path());
    ASSERT_TRUE(first.Claim());
    qint64 now = 1000000;
    first.SetBudgetClock([&now] { return now; });
    QList<QByteArray> tokens;
    first.SetOnActivate([&](const QByteArray& token) { tokens.append(token); });
    const auto pump = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents(QEventLoop::AllEvents);
    };
    for (const TCase& c : cases) {
        tokens.clear();
        pump();
        ASSERT_EQ(first.Callers(), 0) << c.what << ": callers of the case before";
        const qint64 start = now;
        std::map<int, int> fds;
        std::map<int, QByteArray> heard;
        int answered = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const TStep& step = c.steps[i];
            const std::string where = std::string(c.what) + ", step " + std::to_string(i + 1);
            switch (step.kind) {
            case Connect:
                fds[step.caller] = ConnectTo(first.SocketPath());
                ASSERT_GE(fds[step.caller], 0) << where;
                pump();
                break;
            case Send:
                (void)!::send(fds[step.caller], step.bytes.constData(), static_cast<std::size_t>(step.bytes.size()),
                              MSG_NOSIGNAL);
                break;
            case At:
                pump(); // what was sent is read at the time it was sent
                now = start + step.ms;
                first.RunBudgets();
                pump();
                break;
            case Expect: {
                char buffer[64];
                bool closed = false;
                for (;;) {
                    const ssize_t n = ::recv(fds[step.caller], buffer, sizeof(buffer), MSG_DONTWAIT);
                    if (n > 0) {
                        heard[step.caller].append(buffer, n);
                        continue;
                    }
                    closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                    break;
                }
                const TState seen = !closed ? Open : heard[step.caller] == "ok\n" ? Answered : LetGo;
                EXPECT_EQ(seen, step.state) << where << " (heard \"" << heard[step.caller].toStdString() << "\")";
                answered += step.state == Answered ? 1 : 0;
                break;
            }
            }
        }
        EXPECT_EQ(tokens.size(), answered) << c.what << ": the window comes forward once per answer";
        for (const auto& [caller, fd] : fds)
            ::close(fd);
        now += 1000;
        first.RunBudgets();
    }
}

// Many starts at once, in processes of their own, each starting and ending again and again: at no
// moment do two hold the folder, though lock files go with their copies while others open them.
TEST(SingleInstance, ManyStartsAtOnceHoldTheFolderOneAtATime)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString shared = PrivateFolder(scratch.path() + QStringLiteral("/tmp"), 01777);
    // One place: a lock file taken while it goes is not held twice there either.
    const std::vector<TSingleInstance::TPlace> places = {{shared + QStringLiteral("/ng"), true}};
    constexpr int Starts = 24;
    constexpr int RunMs = 300; // each start's round of starting and ending
    int go[2];
    int report[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(report), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < Starts; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(go[1]);
            char byte;
            (void)!::read(go[0], &byte, 1); // all start together, when the parent lets go
            const auto now = [] {
                timespec t{};
                ::clock_gettime(CLOCK_MONOTONIC, &t);
                return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
            };
            unsigned seed = static_cast<unsigned>(::getpid());
            for (const long long end = now() + RunMs * 1000000LL; now() < end;) {
                {
                    TSingleInstance start("key", places, QString());
                    if (start.Claim()) {
                        const long long from = now();
                        ::usleep(static_cast<useconds_t>(::rand_r(&seed) % 1000));
                        const QByteArray line = QByteArray::number(from) + ' ' + QByteArray::number(now()) + '\n';
                        (void)!::write(report[1], line.constData(), static_cast<std::size_t>(line.size()));
                    }
                } // the copy ends: its sockets, then its locks, then its lock files go
                ::usleep(static_cast<useconds_t>(::rand_r(&seed) % 300));
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(report[1]);
    ::close(go[1]);
    QByteArray all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof(buffer))) > 0;)
        all.append(buffer, n);
    ::close(report[0]);
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a start failed: " << status;
    }
    std::vector<std::pair<long long, long long>> held;
    for (const QByteArray& line : all.split('\n')) {
        const QList<QByteArray> times = line.split(' ');
        if (times.size() == 2)
            held.emplace_back(times[0].toLongLong(), times[1].toLongLong());
    }
    std::sort(held.begin(), held.end());
    EXPECT_GE(held.size(), static_cast<std::size_t>(Starts)) << "the folder was seldom held";
    int overlaps = 0;
    long long free = 0; // when every hold so far had ended
    for (const auto& [from, to] : held) {
        overlaps += from < free ? 1 : 0;
        free = std::max(free, to);
    }
    EXPECT_EQ(overlaps, 0) << "two copies held the folder at once, " << overlaps << " times in " << held.size();
}
