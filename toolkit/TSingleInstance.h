// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per key: the first start holds a lock file and listens on a local socket; a
// later start with the same key asks that copy to come forward instead of running a second one.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QSocketNotifier;
class QTimer;

// Both files live in a folder of the user's own: the runtime folder when it is owned by the user
// and closed to everyone else (mode 0700), else a folder of the same kind the program makes in the
// user's cache folder. Nothing under a shared name is ever opened, so no other user can block,
// hang or answer a start.
//
// The lock is an flock() on a regular file: the kernel lets it go when the process that holds it
// ends, however it ends, so whatever lies at the lock's name and is not held (empty, garbage, left
// by a crash, not a regular file) is simply taken over. A Unix-domain socket beside it carries the
// request to come forward (a plain one: Qt's own local socket would load its network library and a
// dozen more into every start). Each side checks that the other is the same user, and the running
// copy serves requests without ever waiting on a caller: a few at a time, each with a short time
// and size budget, so no caller can freeze or end the window.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // Longest activation token handed on, and the request that carries one.
    static constexpr int MaxTokenSize = 255;
    static constexpr int MaxRequestSize = 8 + 1 + MaxTokenSize + 1; // "activate" ' ' token '\n'
    // Callers served at the same time, and how long each may take to say what it wants.
    static constexpr int MaxConnections = 8;
    static constexpr int ConnectionBudgetMs = 300;

    // folder: where the files go when it is the user's own (the runtime folder when empty).
    explicit TSingleInstance(const QByteArray& key, const QString& folder = QString(), QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this process is the first with the key (or no lock can be made at all, which
    // must not keep the program from running); it then answers later starts.
    bool Claim();

    // For a later start: asks the running copy to come forward, handing on the start's activation
    // token. True once it has answered; false when it gave no answer within timeoutMs (it may
    // still be starting, so this keeps trying) or is not the same user.
    bool ActivateRunning(const QByteArray& ActivationToken, int timeoutMs = 5000) const;

    // Runs in the first copy for each request, with the caller's token (empty when it had none or
    // an unusable one). Until it is set, a request raises the message box the start-up may be
    // showing and is kept: it runs once, with its token, as soon as this is set.
    void SetOnActivate(std::function<void(const QByteArray& ActivationToken)> handler);

    // The folder in use (empty when no folder of the user's own could be had), the lock's path and
    // the address the socket is reached at.
    const QString& Folder() const { return FFolder; }
    const QString& SocketPath() const { return FSocketPath; }
    const QString& LockFileName() const { return FLockFileName; }

    // The key for one user and one folder, by the folder's device and inode: two starts are the
    // same program when both match, whatever path (link, bind mount) led to the folder.
    static QByteArray UserFolderKey(const QString& folder);
    // This start's activation token: XDG_ACTIVATION_TOKEN when set and not empty, else
    // DESKTOP_STARTUP_ID, else none.
    static QByteArray TokenFromEnvironment();
    // The token as handed on: at most MaxTokenSize bytes of printable ASCII without spaces, else
    // empty.
    static QByteArray UsableToken(const QByteArray& token);

private:
    struct TConnection {
        quint64 Serial = 0; // a closed descriptor's number comes back for the next caller
        int Fd = -1;
        QByteArray Got;
        QDeadlineTimer Budget;
        QSocketNotifier* Readable = nullptr;
    };

    bool UseFolder(int folderFd, const QString& path);
    bool UsePrivateFolder();
    void CloseFolder();
    // 1: the lock is ours; 0: another live copy holds it; -1: no lock can be made here.
    int TakeLock();
    void Listen();
    void Accept();
    void ReadFrom(quint64 serial);
    void Drop(quint64 serial);
    void DropLate();
    void Activated(const QByteArray& token);

    QByteArray FBaseName;
    QString FFolder;
    int FFolderFd = -1;
    bool FPrivate = false;
    QString FSocketPath;
    QString FLockFileName;
    int FLockFd = -1;
    int FListener = -1;
    QSocketNotifier* FListening = nullptr;
    QTimer* FBudgets = nullptr; // runs out with the soonest caller's budget
    std::vector<TConnection> FConnections;
    quint64 FSerial = 0;
    std::function<void(const QByteArray&)> FOnActivate;
    bool FRequested = false;
    QByteArray FRequestedToken;
};
