// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per key: the first start holds a lock and listens on a local socket beside it; a
// later start with the same key asks that copy to come forward instead of running a second one.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QSocketNotifier;
class QTimer;

// Where the lock and the socket live depends on the user and the settings folder alone, never on a
// start's environment (a start from su, sudo, ssh or cron beside the desktop's reaches the same
// copy): the user's runtime folder /run/user/<uid> when it is the user's own and closed to everyone
// else (mode 0700), and a folder of the same kind the program makes in /tmp, nightglow-<uid>. A
// copy holds the lock in every one of these that can be used, taken always in this order, so that
// two starts agree even when one of the folders comes or goes between them (the runtime folder is
// made at login and removed at logout). A settings folder that no other user can open is locked
// itself as well, with the request carried on an abstract socket: where neither folder exists, that
// still keeps one window per folder. Nothing under a shared name is ever opened or trusted.
//
// A lock is an flock(): the kernel lets it go when the process that holds it ends, however it ends,
// so whatever lies at the lock's name and is not held (empty, garbage, left by a crash, not a
// regular file) is simply taken over. A copy keeps a folder's lock only while it listens beside it
// (the settings folder's own lock stays even when another user holds its abstract name: that user
// could then keep a start from raising the window, but never make a second one).
// Each side checks that the other is the same user, and the running copy serves requests without
// ever waiting on a caller: a few at a time, each with its own short time and size budget counted
// from when it was taken, so no caller can freeze or end the window.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // Longest activation token handed on, and the request that carries one.
    static constexpr int MaxTokenSize = 255;
    static constexpr int MaxRequestSize = 8 + 1 + MaxTokenSize + 1; // "activate" ' ' token '\n'
    // Callers served at the same time, and how long each may take to say what it wants.
    static constexpr int MaxConnections = 8;
    static constexpr int ConnectionBudgetMs = 300;

    // A folder that may hold the files: used when it is the user's own and closed to everyone else;
    // made (mode 0700) when missing and Make is set, which only a folder in a shared sticky one is.
    struct TPlace {
        QString Path;
        bool Make = false;
    };
    // The user's places, in the order their locks are taken: /run/user/<uid>, /tmp/nightglow-<uid>.
    static std::vector<TPlace> UserPlaces();

    // places: where the files may go, in order; settingsFolder: the folder the key stands for,
    // locked itself when no other user can open it (none: not locked).
    TSingleInstance(const QByteArray& key, const std::vector<TPlace>& places, const QString& settingsFolder,
                    QObject* parent = nullptr);
    // The files in folder alone (the user's places when empty), the settings folder not locked.
    explicit TSingleInstance(const QByteArray& key, const QString& folder = QString(), QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this process is the first with the key (or no lock can be had at all, which must
    // not keep the program from running); it then answers later starts.
    bool Claim();

    // For a start whose Claim was false: asks the running copy to come forward, handing on the
    // start's activation token, for up to timeoutMs; when that copy ends meanwhile (it was exiting
    // as this one started), this start takes its place instead and answers later starts.
    enum TAnswer { anRaised, anClaimed, anNoAnswer };
    TAnswer ActivateOrClaim(const QByteArray& ActivationToken, int timeoutMs = 5000);

    // Asks the running copy to come forward. True once it has answered; false when no copy of this
    // user answered within timeoutMs (it may still be starting, so this keeps trying).
    bool ActivateRunning(const QByteArray& ActivationToken, int timeoutMs = 5000) const;

    // Runs in the first copy for each request, with the caller's token (empty when it had none or
    // an unusable one). Until it is set, a request raises the message box the start-up may be
    // showing and is kept: it runs once, with its token, as soon as this is set.
    void SetOnActivate(std::function<void(const QByteArray& ActivationToken)> handler);

    // The first folder in use (empty when none of the user's own could be had), the lock's path
    // there and the address its socket is reached at.
    const QString& Folder() const;
    const QString& SocketPath() const;
    const QString& LockFileName() const;
    // Every address this copy answers at (after Claim), the abstract one written with a leading '@'.
    QStringList ListeningAt() const;

    // For tests: the clock the callers' budgets are counted in (milliseconds, never going back),
    // a run of the budgets at its present reading (the budget timer does it otherwise), and the
    // callers being served.
    void SetBudgetClock(std::function<qint64()> now);
    void RunBudgets();
    int Callers() const { return static_cast<int>(FConnections.size()); }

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
    // One lock and the socket that answers for it.
    struct TMeans {
        QString Folder;         // the folder of the files; empty for the settings folder's own lock
        int FolderFd = -1;      // the files' folder, or the settings folder that is locked
        QString LockFileName;   // the lock file, or the settings folder
        QByteArray Address;     // the socket's address (abstract: beginning with a NUL)
        QString SocketPath;     // the same, printable
        int LockFd = -1;
        int Listener = -1;
        QSocketNotifier* Listening = nullptr;
    };
    struct TConnection {
        quint64 Serial = 0; // a closed descriptor's number comes back for the next caller
        int Fd = -1;
        QByteArray Got;
        qint64 Deadline = 0; // on the budget clock
        QSocketNotifier* Readable = nullptr;
    };

    void AddPlace(const TPlace& place);
    void AddSettingsFolder(const QString& settingsFolder);
    // 1: every lock is ours; 0: another live copy holds one (all taken are let go); -1: none can be had.
    int TakeLocks();
    // 1: the lock is ours; 0: another live copy holds it; -1: no lock can be made here.
    int TakeLock(TMeans& means);
    bool Listen(TMeans& means);
    // Closes the socket of the means and removes its name, where it listens.
    void StopListening(TMeans& means);
    void LetGo(TMeans& means);
    void StartListening();
    void Accept(int listener);
    void ReadFrom(quint64 serial);
    void Drop(quint64 serial);
    void Activated(const QByteArray& token);
    qint64 Now() const;
    static QByteArray Request(const QByteArray& ActivationToken);
    bool AskEach(const QByteArray& request, const QDeadlineTimer& deadline, bool& warned) const;

    QByteArray FBaseName;
    std::vector<TMeans> FMeans;
    QString FPlaces; // as offered, for the warning
    bool FWarned = false;
    QTimer* FBudgets = nullptr; // runs out with the soonest caller's budget
    std::function<qint64()> FClock;
    std::vector<TConnection> FConnections;
    quint64 FSerial = 0;
    std::function<void(const QByteArray&)> FOnActivate;
    bool FRequested = false;
    QByteArray FRequestedToken;
};
