// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TSingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <algorithm>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray Request = "activate\n";
const QByteArray Reply = "ok\n";

// sun_path holds 108 bytes; keep well inside it.
constexpr int LongestSocketPath = 100;

// The socket's address: a bare name lies in the temporary folder.
bool Address(const QString& name, sockaddr_un& address)
{
    const QByteArray path = QFile::encodeName(name.contains(QLatin1Char('/')) ? name : QDir(QDir::tempPath()).filePath(name));
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// Waits until fd can be read (events POLLIN) or written (POLLOUT), at most until the deadline.
bool Ready(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int result = poll(&p, 1, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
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
    FServerName = QDir(dir).filePath(base + QStringLiteral(".socket"));
    if (FServerName.toLocal8Bit().size() > LongestSocketPath)
        FServerName = base; // Qt puts a bare name into the temporary folder
}

TSingleInstance::~TSingleInstance()
{
    if (FListener < 0)
        return;
    delete FNotifier;
    ::close(FListener);
    sockaddr_un address{};
    if (Address(FServerName, address))
        ::unlink(address.sun_path);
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
    // A socket left by a copy that was killed answers nobody; the lock says it is ours to replace.
    // A plain local socket (no network module for one line each way); only this user may use it.
    sockaddr_un address{};
    if (!Address(FServerName, address))
        return true;
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true;
    const mode_t previous = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(previous);
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return true;
    }
    FListener = fd;
    FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TSingleInstance::Answer);
    return true;
}

void TSingleInstance::Answer()
{
    for (;;) {
        const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        // Each caller writes its one line at once; read it as it comes, answer and hang up.
        auto* reader = new QSocketNotifier(client, QSocketNotifier::Read, this);
        auto received = std::make_shared<QByteArray>();
        connect(reader, &QSocketNotifier::activated, this, [this, reader, client, received] {
            char buffer[64];
            const ssize_t count = ::read(client, buffer, sizeof buffer);
            if (count < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            if (count > 0)
                received->append(buffer, count);
            const bool lineDone = received->contains('\n');
            if (count > 0 && !lineDone && received->size() < Request.size())
                return;
            if (*received == Request) {
                (void)!::write(client, Reply.constData(), static_cast<std::size_t>(Reply.size()));
                if (FOnActivate)
                    FOnActivate();
                else
                    FRequested = true;
            }
            reader->setEnabled(false);
            reader->deleteLater();
            ::close(client);
        });
    }
}

void TSingleInstance::SetOnActivate(std::function<void()> handler)
{
    FOnActivate = std::move(handler);
    if (FRequested && FOnActivate) {
        FRequested = false;
        FOnActivate();
    }
}

bool TSingleInstance::ActivateRunning(int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    sockaddr_un address{};
    if (!Address(FServerName, address))
        return false;
    while (!deadline.hasExpired()) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            bool answered = ::write(fd, Request.constData(), static_cast<std::size_t>(Request.size())) == Request.size();
            QByteArray reply;
            while (answered && !reply.contains('\n') && Ready(fd, POLLIN, deadline)) {
                char buffer[16];
                const ssize_t count = ::read(fd, buffer, sizeof buffer);
                if (count <= 0)
                    break;
                reply.append(buffer, count);
            }
            ::close(fd);
            return answered && reply == Reply;
        }
        ::close(fd);
        // The running copy holds the lock but may not be listening yet.
        QThread::msleep(50);
    }
    return false;
}
