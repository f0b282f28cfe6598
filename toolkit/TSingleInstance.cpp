// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TSingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <unistd.h>

namespace {

const QByteArray Request = "activate\n";
const QByteArray Reply = "ok\n";

// sun_path holds 108 bytes; keep well inside it.
constexpr int LongestSocketPath = 100;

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
    if (FServer)
        FServer->close();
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
    QLocalServer::removeServer(FServerName);
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::Answer);
    FServer->listen(FServerName);
    return true;
}

void TSingleInstance::Answer()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == Request) {
                socket->write(Reply);
                socket->flush();
                if (FOnActivate)
                    FOnActivate();
                else
                    FRequested = true;
            }
            socket->disconnectFromServer();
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
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(FServerName);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            socket.write(Request);
            if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
                return false;
            while (!socket.canReadLine() && socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            }
            return socket.canReadLine() && socket.readLine() == Reply;
        }
        // The running copy holds the lock but may not be listening yet.
        QThread::msleep(50);
    }
    return false;
}
