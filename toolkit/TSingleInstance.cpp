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
#include <chrono>
#include <cstddef>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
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
// everyone else, and takes files; only then may what lies in it be trusted to be the user's.
bool IsPrivateFolder(int fd)
{
    struct stat info{};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
           && (info.st_mode & 07777) == 0700 && ::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

// A folder that holds private folders must not let another user rename or remove them: it is the
// system's or the user's, and shared only with the sticky bit.
bool IsSafeParent(int fd)
{
    struct stat info{};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && (info.st_uid == 0 || info.st_uid == ::getuid())
           && ((info.st_mode & 0022) == 0 || (info.st_mode & S_ISVTX) != 0);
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

// The address as the system takes it; an abstract one (a leading NUL) counts exactly its bytes.
bool FillAddress(const QByteArray& name, sockaddr_un& address, socklen_t& length)
{
    if (name.isEmpty() || name.size() >= static_cast<int>(sizeof(address.sun_path)))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    length = name.startsWith('\0') ? static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size())
                                   : static_cast<socklen_t>(sizeof(address));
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

// 1: this user's copy answered "ok"; 0: no answer at this address; -1: another user is there.
int AskOnce(const QByteArray& name, const QByteArray& request, const QDeadlineTimer& deadline)
{
    sockaddr_un address{};
    socklen_t length = 0;
    if (!FillAddress(name, address, length))
        return 0;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return 0;
    }
    // Whoever answers must be this user's copy: nothing is said to anyone else.
    if (!PeerIsThisUser(fd)) {
        ::close(fd);
        return -1;
    }
    qsizetype sent = 0;
    while (sent < request.size() && WaitFor(fd, POLLOUT, deadline)) {
        const ssize_t n =
            ::send(fd, request.constData() + sent, static_cast<std::size_t>(request.size() - sent), MSG_NOSIGNAL);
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
    return got == Reply ? 1 : 0;
}

const QString NoString;

} // namespace

std::vector<TSingleInstance::TPlace> TSingleInstance::UserPlaces()
{
    const QString uid = QString::number(::getuid());
    return {{QStringLiteral("/run/user/") + uid, false}, {QStringLiteral("/tmp/nightglow-") + uid, true}};
}

TSingleInstance::TSingleInstance(const QByteArray& key, const std::vector<TPlace>& places,
                                 const QString& settingsFolder, QObject* parent)
    : QObject(parent)
{
    // The names must fit a socket address, with room for a long folder's short form.
    FBaseName = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    for (const TPlace& place : places) {
        FPlaces += (FPlaces.isEmpty() ? QString() : QStringLiteral(", ")) + place.Path;
        AddPlace(place);
    }
    if (!settingsFolder.isEmpty())
        AddSettingsFolder(settingsFolder);
}

TSingleInstance::TSingleInstance(const QByteArray& key, const QString& folder, QObject* parent)
    : TSingleInstance(key, folder.isEmpty() ? UserPlaces() : std::vector<TPlace>{{folder, false}}, QString(), parent)
{
}

TSingleInstance::~TSingleInstance()
{
    for (const TConnection& connection : FConnections)
        ::close(connection.Fd);
    // Every socket goes before any lock does: a start that then finds a lock free finds no copy
    // still answering for it.
    for (TMeans& means : FMeans)
        StopListening(means);
    for (TMeans& means : FMeans) {
        if (means.LockFd >= 0 && means.LockFd != means.FolderFd) {
            // The lock file goes with the copy, so that the shared places do not fill with one per
            // folder ever used: a start that opened it just before sees, once it has it locked,
            // that the name no longer leads to it, and takes the lock anew.
            const QByteArray name = FBaseName + ".lock";
            struct stat there{};
            struct stat held{};
            if (::fstat(means.LockFd, &held) == 0
                && ::fstatat(means.FolderFd, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
                && there.st_dev == held.st_dev && there.st_ino == held.st_ino)
                ::unlinkat(means.FolderFd, name.constData(), 0);
            ::close(means.LockFd);
        }
        ::close(means.FolderFd);
    }
}

// A place is used only as it is found through its parent without following a link, checked on
// the descriptor that is then kept: no name can be swapped in between.
void TSingleInstance::AddPlace(const TPlace& place)
{
    const QString path = QDir::cleanPath(place.Path);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (!QDir::isAbsolutePath(path) || slash < 0 || slash + 1 >= path.size())
        return;
    const QByteArray parent = QFile::encodeName(slash == 0 ? QStringLiteral("/") : path.left(slash));
    const QByteArray name = QFile::encodeName(path.mid(slash + 1));
    const int parentFd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return;
    int fd = -1;
    if (!place.Make || IsSafeParent(parentFd)) {
        if (place.Make)
            ::mkdirat(parentFd, name.constData(), 0700);
        fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    ::close(parentFd);
    if (fd < 0)
        return;
    // One of the user's own made with another mode (a umask) is closed again.
    struct stat info{};
    if (place.Make && ::fstat(fd, &info) == 0 && info.st_uid == ::getuid() && (info.st_mode & 07777) != 0700)
        (void)!::fchmod(fd, 0700);
    if (!IsPrivateFolder(fd)) {
        ::close(fd);
        return;
    }
    TMeans means;
    means.Folder = path;
    means.FolderFd = fd;
    means.LockFileName = QDir(path).filePath(QString::fromLatin1(FBaseName + ".lock"));
    means.Address = AddressPath(path, fd, FBaseName + ".socket");
    means.SocketPath = QFile::decodeName(means.Address);
    FMeans.push_back(std::move(means));
}

// The settings folder itself is a lock no other user can take or hold only when no other user can
// open it; its request then goes over an abstract socket, which needs no folder at all.
void TSingleInstance::AddSettingsFolder(const QString& settingsFolder)
{
    const int fd = ::open(QFile::encodeName(settingsFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::getuid() || (info.st_mode & 0044) != 0) {
        ::close(fd);
        return;
    }
    TMeans means;
    means.FolderFd = fd;
    means.LockFileName = settingsFolder;
    const QByteArray name = "nightglow/" + QByteArray::number(::getuid()) + '/' + FBaseName;
    means.Address = '\0' + name;
    means.SocketPath = QLatin1Char('@') + QString::fromLatin1(name);
    FMeans.push_back(std::move(means));
}

const QString& TSingleInstance::Folder() const
{
    return FMeans.empty() ? NoString : FMeans.front().Folder;
}

const QString& TSingleInstance::SocketPath() const
{
    return FMeans.empty() ? NoString : FMeans.front().SocketPath;
}

const QString& TSingleInstance::LockFileName() const
{
    return FMeans.empty() || FMeans.front().Folder.isEmpty() ? NoString : FMeans.front().LockFileName;
}

QStringList TSingleInstance::ListeningAt() const
{
    QStringList at;
    for (const TMeans& means : FMeans) {
        if (means.Listener >= 0)
            at.append(means.SocketPath);
    }
    return at;
}

int TSingleInstance::TakeLock(TMeans& means)
{
    if (means.LockFd >= 0)
        return 1;
    if (means.Folder.isEmpty()) {
        if (::flock(means.FolderFd, LOCK_EX | LOCK_NB) == 0) {
            means.LockFd = means.FolderFd;
            return 1;
        }
        return errno == EWOULDBLOCK ? 0 : -1;
    }
    const QByteArray name = FBaseName + ".lock";
    // A few rounds: another start may be replacing the same thing at the same moment.
    for (int round = 0; round < 4; ++round) {
        struct stat there{};
        // What is not a regular file of the user's is no lock of ours; it goes without being opened.
        if (::fstatat(means.FolderFd, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
            && (!S_ISREG(there.st_mode) || there.st_uid != ::getuid())) {
            ::unlinkat(means.FolderFd, name.constData(), S_ISDIR(there.st_mode) ? AT_REMOVEDIR : 0);
            continue;
        }
        const int fd = ::openat(means.FolderFd, name.constData(),
                                O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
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
        if (::fstatat(means.FolderFd, name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0
            || there.st_dev != held.st_dev || there.st_ino != held.st_ino) {
            ::close(fd);
            continue;
        }
        // For whoever looks: the process that holds it.
        const QByteArray pid = QByteArray::number(::getpid()) + '\n';
        if (::ftruncate(fd, 0) == 0)
            (void)!::pwrite(fd, pid.constData(), static_cast<std::size_t>(pid.size()), 0);
        means.LockFd = fd;
        return 1;
    }
    return -1;
}

// Always in the same order, and all let go at the first one held by another copy: two starts that
// see different sets of places never both hold a lock the other needs.
int TSingleInstance::TakeLocks()
{
    bool any = false;
    for (TMeans& means : FMeans) {
        const int taken = TakeLock(means);
        if (taken == 0) {
            for (TMeans& held : FMeans)
                LetGo(held);
            return 0;
        }
        any = any || taken > 0;
    }
    return any ? 1 : -1;
}

void TSingleInstance::StopListening(TMeans& means)
{
    if (means.Listener < 0)
        return;
    delete means.Listening;
    means.Listening = nullptr;
    ::close(means.Listener);
    means.Listener = -1;
    if (!means.Folder.isEmpty())
        ::unlinkat(means.FolderFd, (FBaseName + ".socket").constData(), 0);
}

void TSingleInstance::LetGo(TMeans& means)
{
    StopListening(means);
    if (means.LockFd >= 0) {
        if (means.LockFd == means.FolderFd)
            ::flock(means.FolderFd, LOCK_UN);
        else
            ::close(means.LockFd);
        means.LockFd = -1;
    }
}

bool TSingleInstance::Claim()
{
    const int taken = TakeLocks();
    if (taken == 0)
        return false;
    if (taken > 0)
        StartListening();
    const auto holds = [this](bool placesOnly) {
        return std::any_of(FMeans.begin(), FMeans.end(), [placesOnly](const TMeans& means) {
            return means.LockFd >= 0 && (!placesOnly || !means.Folder.isEmpty());
        });
    };
    // Said once: the program runs on either way.
    if (!holds(true) && !FWarned) {
        FWarned = true;
        if (holds(false))
            qWarning("Nightglow: no private place for its lock and socket (%s: missing, not the user's own, or "
                     "unusable); the settings folder, which no other user can open, is the lock itself",
                     qPrintable(FPlaces));
        else
            qWarning("Nightglow: no private place for its lock and socket (%s: missing, not the user's own, or "
                     "unusable; the settings folder is open to other users); a second start in this folder will "
                     "open a second window",
                     qPrintable(FPlaces));
    }
    return true;
}

void TSingleInstance::StartListening()
{
    for (TMeans& means : FMeans) {
        if (means.LockFd < 0 || means.Listener >= 0 || Listen(means))
            continue;
        if (means.Folder.isEmpty()) {
            // Another user has taken the abstract name. The folder's lock stays: letting it go
            // would let whoever took the name make a second window; as it is, a later start of
            // this user finds the window running and says it does not answer.
            qWarning("Nightglow: cannot listen at %s (%s); a later start in this folder will not reach this window",
                     qPrintable(means.SocketPath), std::strerror(errno));
            continue;
        }
        // A lock that no socket answers for would leave every later start waiting for nothing:
        // it goes, and the next place (or the next start) takes over.
        qWarning("Nightglow: cannot listen at %s (%s); its lock is let go", qPrintable(means.SocketPath),
                 std::strerror(errno));
        LetGo(means);
    }
    if (!FBudgets && std::any_of(FMeans.begin(), FMeans.end(), [](const TMeans& m) { return m.Listener >= 0; })) {
        FBudgets = new QTimer(this);
        FBudgets->setSingleShot(true);
        connect(FBudgets, &QTimer::timeout, this, &TSingleInstance::RunBudgets);
    }
}

bool TSingleInstance::Listen(TMeans& means)
{
    sockaddr_un address{};
    socklen_t length = 0;
    if (!FillAddress(means.Address, address, length)) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (!means.Folder.isEmpty()) {
        // What lies at the socket's name is a socket left by a copy that was killed, or anything
        // else nobody but this user could have put in a private folder; the lock says it is ours
        // to replace (a folder only when it is empty).
        const QByteArray name = FBaseName + ".socket";
        struct stat there{};
        if (::fstatat(means.FolderFd, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
            ::unlinkat(means.FolderFd, name.constData(), S_ISDIR(there.st_mode) ? AT_REMOVEDIR : 0);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    if (!means.Folder.isEmpty())
        (void)!::fchmodat(means.FolderFd, (FBaseName + ".socket").constData(), 0600, 0);
    means.Listener = fd;
    means.Listening = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(means.Listening, &QSocketNotifier::activated, this, [this, fd] { Accept(fd); });
    return true;
}

qint64 TSingleInstance::Now() const
{
    if (FClock)
        return FClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TSingleInstance::SetBudgetClock(std::function<qint64()> now)
{
    FClock = std::move(now);
}

void TSingleInstance::Accept(int listener)
{
    // Beyond the bound, callers wait in the listening queue until a place is free.
    while (FConnections.size() < static_cast<std::size_t>(MaxConnections)) {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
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
        // Each caller has its own time to say what it wants, counted from now; one that says too
        // little in it is let go.
        connection.Deadline = Now() + ConnectionBudgetMs;
        if (!FBudgets->isActive())
            FBudgets->start(ConnectionBudgetMs);
        FConnections.push_back(connection);
        // A request sent before the connection was taken is there already.
        ReadFrom(serial);
    }
    const bool room = FConnections.size() < static_cast<std::size_t>(MaxConnections);
    for (TMeans& means : FMeans) {
        if (means.Listening)
            means.Listening->setEnabled(room);
    }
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
    bool resumed = false;
    for (TMeans& means : FMeans) {
        if (means.Listening && !means.Listening->isEnabled()) {
            means.Listening->setEnabled(true);
            resumed = true;
        }
    }
    // Callers queued meanwhile are taken at once, not at the next one's knock.
    if (resumed) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (const TMeans& means : FMeans) {
                    if (means.Listener >= 0)
                        Accept(means.Listener);
                }
            },
            Qt::QueuedConnection);
    }
}

void TSingleInstance::RunBudgets()
{
    const qint64 now = Now();
    std::vector<quint64> late;
    qint64 soonest = -1;
    for (const TConnection& connection : FConnections) {
        const qint64 left = connection.Deadline - now;
        if (left <= 0)
            late.push_back(connection.Serial);
        else if (soonest < 0 || left < soonest)
            soonest = left;
    }
    for (const quint64 serial : late)
        Drop(serial);
    if (soonest > 0 && FBudgets)
        FBudgets->start(static_cast<int>(std::min<qint64>(soonest, ConnectionBudgetMs)));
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

QByteArray TSingleInstance::Request(const QByteArray& ActivationToken)
{
    QByteArray request = RequestWord;
    const QByteArray token = UsableToken(ActivationToken);
    if (!token.isEmpty())
        request += ' ' + token;
    return request + '\n';
}

// One round over every address this user's copy may answer at.
bool TSingleInstance::AskEach(const QByteArray& request, const QDeadlineTimer& deadline, bool& warned) const
{
    for (const TMeans& means : FMeans) {
        const int answer = AskOnce(means.Address, request, deadline);
        if (answer > 0)
            return true;
        if (answer < 0 && !warned) {
            warned = true;
            qWarning("Nightglow: the socket at %s is not this user's", qPrintable(means.SocketPath));
        }
    }
    return false;
}

bool TSingleInstance::ActivateRunning(const QByteArray& ActivationToken, int timeoutMs) const
{
    const QByteArray request = Request(ActivationToken);
    const QDeadlineTimer deadline(timeoutMs);
    bool warned = false;
    while (!FMeans.empty() && !deadline.hasExpired()) {
        if (AskEach(request, deadline, warned))
            return true;
        // The running copy holds the lock but may not be listening yet, or its queue is full.
        ::usleep(static_cast<useconds_t>(std::clamp<qint64>(deadline.remainingTime(), 0, 50) * 1000));
    }
    return false;
}

TSingleInstance::TAnswer TSingleInstance::ActivateOrClaim(const QByteArray& ActivationToken, int timeoutMs)
{
    const QByteArray request = Request(ActivationToken);
    const QDeadlineTimer deadline(timeoutMs);
    bool warned = false;
    for (;;) {
        if (AskEach(request, deadline, warned))
            return anRaised;
        // A copy that was ending as this one started has let its locks go: this start is the
        // window now.
        if (TakeLocks() != 0) {
            StartListening();
            return anClaimed;
        }
        if (deadline.hasExpired())
            return anNoAnswer;
        ::usleep(static_cast<useconds_t>(std::clamp<qint64>(deadline.remainingTime(), 0, 50) * 1000));
    }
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
