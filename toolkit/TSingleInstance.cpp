// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TSingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// "activate", a space and the token when there is one, and a line end.
const QByteArray Request = "activate";
const QByteArray Reply = "ok\n";
constexpr int LongestToken = 255;

// sun_path holds 108 bytes; keep well inside it.
constexpr int LongestSocketPath = 100;

bool FillAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= static_cast<int>(sizeof(address.sun_path)))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

// Waits up to the deadline for fd to become ready for events; true when it did.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int result = ::poll(&entry, 1, static_cast<int>(deadline.remainingTime()));
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

// A token passes on only as what the desktops hand out: printable ASCII without spaces, short.
bool PlainToken(const QByteArray& token)
{
    return token.size() <= LongestToken
        && std::all_of(token.begin(), token.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// One request on an accepted connection, read with a short deadline: a client of the same user
// that says nothing cannot hold up the window for long, nor one that never ends its line fill it.
bool ReadRequest(int fd, QByteArray& token)
{
    const QDeadlineTimer deadline(500);
    const int longest = Request.size() + 1 + LongestToken + 1 + 64;
    QByteArray got;
    char buffer[128];
    while (!got.contains('\n') && got.size() <= longest && WaitFor(fd, POLLIN, deadline)) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n <= 0)
            break;
        got.append(buffer, static_cast<int>(n));
    }
    const int end = got.indexOf('\n');
    if (end < 0)
        return false;
    const QByteArray line = got.left(end);
    if (line == Request) {
        token.clear();
        return true;
    }
    if (!line.startsWith(Request + ' '))
        return false;
    token = line.mid(Request.size() + 1);
    if (!PlainToken(token))
        token.clear();
    return true;
}

} // namespace

TSingleInstance::TSingleInstance(const QByteArray& key, const QString& folder, QObject* parent)
    : QObject(parent)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") ? QDir::tempPath() : qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = QStringLiteral("nightglow-%1-%2")
                             .arg(getuid())
                             .arg(QString::fromLatin1(
                                 QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32)));
    FLockFileName = QDir(dir).filePath(base + QStringLiteral(".lock"));
    FSocketPath = QDir(dir).filePath(base + QStringLiteral(".socket"));
    if (QFile::encodeName(FSocketPath).size() > LongestSocketPath)
        FSocketPath = QDir(QDir::tempPath()).filePath(base + QStringLiteral(".socket"));
}

TSingleInstance::~TSingleInstance()
{
    if (FListener >= 0) {
        ::close(FListener);
        QFile::remove(FSocketPath);
    }
}

QByteArray TSingleInstance::UserFolderKey(const QString& folder)
{
    QDir dir(folder);
    QString path = dir.canonicalPath();
    if (path.isEmpty())
        path = dir.absolutePath();
    return QByteArray::number(getuid()) + '\0' + path.toUtf8();
}

bool TSingleInstance::Claim()
{
    FLock = std::make_unique<QLockFile>(FLockFileName);
    // Stale only when its owner has ended, never by age: a copy may run for months.
    FLock->setStaleLockTime(0);
    if (!FLock->tryLock(0)) {
        if (FLock->error() == QLockFile::LockFailedError)
            return false;
        // No lock can be made here (the folder is not writable): run unguarded rather than not at all.
        FLock.reset();
        return true;
    }
    sockaddr_un address{};
    if (!FillAddress(FSocketPath, address))
        return true;
    // A socket left by a copy that was killed answers nobody; the lock says it is ours to replace.
    ::unlink(address.sun_path);
    FListener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (FListener < 0)
        return true;
    if (::bind(FListener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(FListener, 4) != 0) {
        ::close(FListener);
        FListener = -1;
        return true;
    }
    ::chmod(address.sun_path, 0600);
    FListening = new QSocketNotifier(FListener, QSocketNotifier::Read, this);
    connect(FListening, &QSocketNotifier::activated, this, &TSingleInstance::Accept);
    return true;
}

void TSingleInstance::Accept()
{
    for (;;) {
        const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        // Only this user's own starts may call the window forward.
        ucred peer{};
        socklen_t length = sizeof(peer);
        const bool sameUser = ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
        QByteArray token;
        const bool asked = sameUser && ReadRequest(client, token);
        if (asked)
            (void)!::write(client, Reply.constData(), static_cast<std::size_t>(Reply.size()));
        ::close(client);
        if (asked)
            Activated(token);
    }
}

void TSingleInstance::Activated(const QByteArray& token)
{
    if (FOnActivate) {
        FOnActivate(token);
    } else {
        FRequested = true;
        FRequestedToken = token;
    }
}

void TSingleInstance::SetOnActivate(std::function<void(const QByteArray&)> handler)
{
    FOnActivate = std::move(handler);
    if (FRequested && FOnActivate) {
        FRequested = false;
        FOnActivate(std::exchange(FRequestedToken, QByteArray()));
    }
}

QByteArray TSingleInstance::ActivationToken()
{
    const QByteArray wayland = qgetenv("XDG_ACTIVATION_TOKEN");
    return wayland.isEmpty() ? qgetenv("DESKTOP_STARTUP_ID") : wayland;
}

bool TSingleInstance::ActivateRunning(const QByteArray& ActivationToken, int timeoutMs) const
{
    sockaddr_un address{};
    if (!FillAddress(FSocketPath, address))
        return false;
    // A token the running copy would refuse is left out here already; the line stays one line.
    const QByteArray request =
        (PlainToken(ActivationToken) && !ActivationToken.isEmpty() ? Request + ' ' + ActivationToken : Request) + '\n';
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            bool answered = false;
            if (::write(fd, request.constData(), static_cast<std::size_t>(request.size())) == request.size()) {
                QByteArray got;
                char buffer[16];
                while (got.size() < Reply.size() && WaitFor(fd, POLLIN, deadline)) {
                    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
                    if (n <= 0)
                        break;
                    got.append(buffer, static_cast<int>(n));
                }
                answered = got == Reply;
            }
            ::close(fd);
            return answered;
        }
        ::close(fd);
        // The running copy holds the lock but may not be listening yet.
        ::usleep(50 * 1000);
    }
    return false;
}
