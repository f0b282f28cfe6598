// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TSingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray RequestWord = "activate";
const QByteArray Reply = "ok\n";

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

// The user a connected socket's other end ran as when it connected or listened.
bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof(peer)
           && peer.uid == ::getuid();
}

// A folder is the user's own when it is a real folder (not a link), owned by the user and closed to
// everyone else; only then may what lies in it be trusted to be the user's.
bool IsPrivateFolder(int fd)
{
    struct stat info{};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
           && (info.st_mode & 07777) == 0700;
}

int OpenFolder(int at, const QByteArray& name)
{
    return ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The socket's address: its path in the folder, or, when that is too long for an address, the same
// file reached through the folder's descriptor, which is short and cannot be led elsewhere.
QByteArray AddressPath(const QString& folder, int folderFd, const QByteArray& name)
{
    const QByteArray full = QFile::encodeName(folder) + '/' + name;
    if (full.size() < static_cast<int>(sizeof(sockaddr_un::sun_path)))
        return full;
    return "/proc/self/fd/" + QByteArray::number(folderFd) + '/' + name;
}

bool FillAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.size() >= static_cast<int>(sizeof(address.sun_path)))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

// The request's token as the running copy takes it: only a well-formed line asks, and a token
// that is not usable is handed on as none.
bool ParseRequest(const QByteArray& line, QByteArray& token)
{
    if (line == RequestWord) {
        token.clear();
        return true;
    }
    if (!line.startsWith(RequestWord + ' '))
        return false;
    token = TSingleInstance::UsableToken(line.mid(RequestWord.size() + 1));
    return true;
}

// A start may come while the start-up shows a message box, before the window exists: the box is
// what the user sees then, so it comes forward.
void RaiseModalBox()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QWidget* box = QApplication::activeModalWidget();
    if (!box)
        return;
    box->setWindowState(box->windowState() & ~Qt::WindowMinimized);
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace

TSingleInstance::TSingleInstance(const QByteArray& key, const QString& folder, QObject* parent)
    : QObject(parent)
{
    // The names must fit a socket address, with room for a long folder's short form.
    FBaseName = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    QString dir = folder;
    if (dir.isEmpty())
        dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!dir.isEmpty() && QDir::isAbsolutePath(dir)) {
        const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && IsPrivateFolder(fd) && ::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) == 0
            && UseFolder(fd, dir))
            return;
        if (fd >= 0)
            ::close(fd);
    }
    if (!UsePrivateFolder())
        qWarning("Nightglow: no private folder for its lock and socket (the runtime folder is missing or not the "
                 "user's own, and none can be made in the cache folder); a second start in this folder will "
                 "open a second window");
}

TSingleInstance::~TSingleInstance()
{
    for (const TConnection& connection : FConnections)
        ::close(connection.Fd);
    if (FListener >= 0) {
        ::close(FListener);
        ::unlinkat(FFolderFd, (FBaseName + ".socket").constData(), 0);
    }
    if (FLockFd >= 0)
        ::close(FLockFd); // the lock file stays: removing it could let two starts lock two files
    CloseFolder();
}

bool TSingleInstance::UseFolder(int folderFd, const QString& path)
{
    CloseFolder();
    FFolderFd = folderFd;
    FFolder = path;
    FLockFileName = QDir(path).filePath(QString::fromLatin1(FBaseName + ".lock"));
    FSocketPath = QFile::decodeName(AddressPath(path, folderFd, FBaseName + ".socket"));
    return true;
}

void TSingleInstance::CloseFolder()
{
    if (FFolderFd >= 0)
        ::close(FFolderFd);
    FFolderFd = -1;
    FFolder.clear();
    FLockFileName.clear();
    FSocketPath.clear();
}

// The cache folder's "nightglow", made by and for the user; one found with another mode is the
// user's own and is closed again, one of another owner or a link is never used.
bool TSingleInstance::UsePrivateFolder()
{
    QByteArray base = qgetenv("XDG_CACHE_HOME");
    if (!base.startsWith('/')) {
        QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/')) {
            const passwd* entry = ::getpwuid(::getuid());
            home = entry && entry->pw_dir ? QByteArray(entry->pw_dir) : QByteArray();
        }
        if (!home.startsWith('/'))
            return false;
        base = home + "/.cache";
    }
    ::mkdir(base.constData(), 0700);
    const int baseFd = ::open(base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0)
        return false;
    ::mkdirat(baseFd, "nightglow", 0700);
    const int fd = OpenFolder(baseFd, "nightglow");
    ::close(baseFd);
    if (fd < 0)
        return false;
    struct stat info{};
    if (::fstat(fd, &info) == 0 && info.st_uid == ::getuid() && (info.st_mode & 07777) != 0700)
        ::fchmod(fd, 0700);
    if (!IsPrivateFolder(fd)) {
        ::close(fd);
        return false;
    }
    FPrivate = true;
    return UseFolder(fd, QFile::decodeName(base + "/nightglow"));
}

int TSingleInstance::TakeLock()
{
    const QByteArray name = FBaseName + ".lock";
    // A few rounds: another start may be replacing the same thing at the same moment.
    for (int round = 0; round < 4; ++round) {
        struct stat there{};
        // What is not a regular file of the user's is no lock of ours; it goes without being opened.
        if (::fstatat(FFolderFd, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
            && (!S_ISREG(there.st_mode) || there.st_uid != ::getuid())) {
            ::unlinkat(FFolderFd, name.constData(), S_ISDIR(there.st_mode) ? AT_REMOVEDIR : 0);
            continue;
        }
        const int fd = ::openat(FFolderFd, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                0600);
        if (fd < 0) {
            if (errno == ELOOP || errno == ENXIO || errno == EISDIR || errno == EWOULDBLOCK)
                continue;
            return -1;
        }
        struct stat held{};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::getuid()) {
            ::close(fd);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? 0 : -1;
        }
        // Locked, but the name may meanwhile have been given to another file by a start that took
        // what lay there for not a lock: the lock counts only while the name is still this file.
        if (::fstatat(FFolderFd, name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 || there.st_dev != held.st_dev
            || there.st_ino != held.st_ino) {
            ::close(fd);
            continue;
        }
        // For whoever looks: the process that holds it.
        const QByteArray pid = QByteArray::number(::getpid()) + '\n';
        if (::ftruncate(fd, 0) == 0)
            (void)!::pwrite(fd, pid.constData(), static_cast<std::size_t>(pid.size()), 0);
        FLockFd = fd;
        return 1;
    }
    return -1;
}

bool TSingleInstance::Claim()
{
    if (FFolderFd < 0)
        return true;
    int taken = TakeLock();
    const QString runtime = FFolder;
    if (taken < 0 && !FPrivate && UsePrivateFolder()) {
        // A runtime folder that is the user's but takes no file (read-only, full): every start
        // comes to the same private folder instead, so a folder still has one window.
        qWarning("Nightglow: no lock can be made in %s; using %s", qPrintable(runtime), qPrintable(FFolder));
        taken = TakeLock();
    }
    if (taken == 0)
        return false;
    if (taken < 0) {
        qWarning("Nightglow: no lock can be made in %s; a second start in this folder will open a second window",
                 qPrintable(FFolder));
        return true;
    }
    Listen();
    return true;
}

void TSingleInstance::Listen()
{
    sockaddr_un address{};
    if (!FillAddress(FSocketPath, address))
        return;
    // A socket left by a copy that was killed answers nobody; the lock says it is ours to replace.
    ::unlinkat(FFolderFd, (FBaseName + ".socket").constData(), 0);
    FListener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (FListener < 0)
        return;
    if (::bind(FListener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(FListener, 16) != 0) {
        qWarning("Nightglow: cannot listen at %s (%s); a later start in this folder will not reach this window",
                 qPrintable(FSocketPath), std::strerror(errno));
        ::close(FListener);
        FListener = -1;
        return;
    }
    (void)!::fchmodat(FFolderFd, (FBaseName + ".socket").constData(), 0600, 0);
    FListening = new QSocketNotifier(FListener, QSocketNotifier::Read, this);
    connect(FListening, &QSocketNotifier::activated, this, &TSingleInstance::Accept);
    FBudgets = new QTimer(this);
    FBudgets->setSingleShot(true);
    connect(FBudgets, &QTimer::timeout, this, &TSingleInstance::DropLate);
}

void TSingleInstance::Accept()
{
    // Beyond the bound, callers wait in the listening queue until a place is free.
    while (FConnections.size() < static_cast<std::size_t>(MaxConnections)) {
        const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;
        }
        // Only this user's own starts may call the window forward.
        if (!PeerIsThisUser(client)) {
            ::close(client);
            continue;
        }
        TConnection connection;
        connection.Serial = ++FSerial;
        connection.Fd = client;
        connection.Readable = new QSocketNotifier(client, QSocketNotifier::Read, this);
        const quint64 serial = connection.Serial;
        connect(connection.Readable, &QSocketNotifier::activated, this, [this, serial] { ReadFrom(serial); });
        // A caller that says too little in its time is let go.
        connection.Budget = QDeadlineTimer(ConnectionBudgetMs);
        if (!FBudgets->isActive())
            FBudgets->start(ConnectionBudgetMs);
        FConnections.push_back(connection);
        // A request sent before the connection was taken is there already.
        ReadFrom(serial);
    }
    FListening->setEnabled(FConnections.size() < static_cast<std::size_t>(MaxConnections));
}

void TSingleInstance::ReadFrom(quint64 serial)
{
    const auto found = std::find_if(FConnections.begin(), FConnections.end(),
                                    [serial](const TConnection& connection) { return connection.Serial == serial; });
    if (found == FConnections.end())
        return;
    const int fd = found->Fd;
    QByteArray& got = found->Got;
    char buffer[MaxRequestSize];
    for (;;) {
        const qsizetype room = MaxRequestSize - got.size();
        const ssize_t n = ::recv(fd, buffer, static_cast<std::size_t>(room), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // more may come within the budget
        if (n <= 0)
            break; // hung up, or the connection failed
        got.append(buffer, n);
        const qsizetype end = got.indexOf('\n');
        if (end >= 0) {
            QByteArray token;
            const bool asked = ParseRequest(got.left(end), token);
            if (asked)
                (void)!::send(fd, Reply.constData(), static_cast<std::size_t>(Reply.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            Drop(serial);
            if (asked)
                Activated(token);
            return;
        }
        if (got.size() >= MaxRequestSize)
            break; // longer than any request
    }
    Drop(serial);
}

void TSingleInstance::Drop(quint64 serial)
{
    const auto found = std::find_if(FConnections.begin(), FConnections.end(),
                                    [serial](const TConnection& connection) { return connection.Serial == serial; });
    if (found == FConnections.end())
        return;
    found->Readable->setEnabled(false);
    found->Readable->deleteLater(); // it may be the one whose signal runs now
    ::close(found->Fd);
    FConnections.erase(found);
    if (FListening && !FListening->isEnabled()) {
        FListening->setEnabled(true);
        // Callers queued meanwhile are taken at once, not at the next one's knock.
        QMetaObject::invokeMethod(this, &TSingleInstance::Accept, Qt::QueuedConnection);
    }
}

void TSingleInstance::DropLate()
{
    std::vector<quint64> late;
    qint64 soonest = -1;
    for (const TConnection& connection : FConnections) {
        const qint64 left = connection.Budget.remainingTime();
        if (left <= 0)
            late.push_back(connection.Serial);
        else if (soonest < 0 || left < soonest)
            soonest = left;
    }
    for (const quint64 serial : late)
        Drop(serial);
    if (soonest > 0)
        FBudgets->start(static_cast<int>(soonest));
}

void TSingleInstance::Activated(const QByteArray& token)
{
    if (FOnActivate) {
        FOnActivate(token);
        return;
    }
    FRequested = true;
    FRequestedToken = token;
    RaiseModalBox();
}

void TSingleInstance::SetOnActivate(std::function<void(const QByteArray& ActivationToken)> handler)
{
    FOnActivate = std::move(handler);
    if (FRequested && FOnActivate) {
        FRequested = false;
        FOnActivate(std::exchange(FRequestedToken, QByteArray()));
    }
}

bool TSingleInstance::ActivateRunning(const QByteArray& ActivationToken, int timeoutMs) const
{
    sockaddr_un address{};
    if (FFolderFd < 0 || !FillAddress(FSocketPath, address))
        return false;
    QByteArray request = RequestWord;
    const QByteArray token = UsableToken(ActivationToken);
    if (!token.isEmpty())
        request += ' ' + token;
    request += '\n';
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            // Whoever answers must be this user's copy: nothing is said to anyone else.
            if (!PeerIsThisUser(fd)) {
                ::close(fd);
                qWarning("Nightglow: the socket at %s is not this user's", qPrintable(FSocketPath));
                return false;
            }
            qsizetype sent = 0;
            while (sent < request.size() && WaitFor(fd, POLLOUT, deadline)) {
                const ssize_t n = ::send(fd, request.constData() + sent, static_cast<std::size_t>(request.size() - sent),
                                         MSG_NOSIGNAL);
                if (n < 0 && (errno == EINTR || errno == EAGAIN))
                    continue;
                if (n <= 0)
                    break;
                sent += n;
            }
            QByteArray got;
            char buffer[16];
            while (sent == request.size() && got.size() < Reply.size() && WaitFor(fd, POLLIN, deadline)) {
                const ssize_t n = ::recv(fd, buffer, static_cast<std::size_t>(Reply.size() - got.size()), 0);
                if (n < 0 && (errno == EINTR || errno == EAGAIN))
                    continue;
                if (n <= 0)
                    break;
                got.append(buffer, n);
            }
            ::close(fd);
            if (got == Reply)
                return true;
            // Let go unanswered (the copy was busy): ask again while there is time.
        } else {
            ::close(fd);
        }
        // The running copy holds the lock but may not be listening yet, or its queue is full.
        ::usleep(50 * 1000);
    }
    return false;
}

QByteArray TSingleInstance::UserFolderKey(const QString& folder)
{
    const QByteArray user = QByteArray::number(::getuid()) + '\0';
    struct stat info{};
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0)
        return user + QByteArray::number(static_cast<qulonglong>(info.st_dev)) + ':'
               + QByteArray::number(static_cast<qulonglong>(info.st_ino));
    // A folder that cannot be looked at is known by its path.
    QDir dir(folder);
    QString path = dir.canonicalPath();
    if (path.isEmpty())
        path = dir.absolutePath();
    return user + path.toUtf8();
}

QByteArray TSingleInstance::TokenFromEnvironment()
{
    const QByteArray activation = qgetenv("XDG_ACTIVATION_TOKEN");
    return activation.isEmpty() ? qgetenv("DESKTOP_STARTUP_ID") : activation;
}

QByteArray TSingleInstance::UsableToken(const QByteArray& token)
{
    if (token.size() > MaxTokenSize)
        return {};
    for (const char c : token) {
        if (c <= ' ' || c > '~')
            return {};
    }
    return token;
}
