// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per key: the first start holds a lock file and listens on a local socket; a
// later start with the same key asks that copy to come forward instead of running a second one.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;
class QSocketNotifier;

// The lock (QLockFile) says who is first; it counts as free again once the process that took it
// has ended, however it ended, so a crash never blocks the next start. A Unix-domain socket beside
// it carries the request to come forward (a plain one: Qt's own local socket would load its
// network library and a dozen more into every start); one left behind by a crash is replaced by
// the next copy that takes the lock, and only the same user's processes are answered. Both names
// come from a hash of the key, since socket paths are short.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // folder: where the files go (the user's runtime folder when empty).
    explicit TSingleInstance(const QByteArray& key, const QString& folder = QString(), QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this process is the first with the key (or the lock cannot be made at all, which
    // must not keep the program from running); it then answers later starts.
    bool Claim();

    // For a later start: asks the running copy to come forward, passing the token the desktop gave
    // this start (see ActivationToken). True once it has answered; false when it gave no answer
    // within timeoutMs (it may still be starting, so this keeps trying).
    bool ActivateRunning(const QByteArray& ActivationToken, int timeoutMs = 5000) const;

    // Runs in the first copy for each request, with the token that came with it: empty when none
    // came or it was not at most 255 bytes of printable ASCII without spaces. A request that came
    // before this was set runs as soon as it is set.
    void SetOnActivate(std::function<void(const QByteArray& ActivationToken)> handler);

    // What this start has to let the running copy take the focus: XDG_ACTIVATION_TOKEN (Wayland)
    // when set and not empty, else DESKTOP_STARTUP_ID (X11), else nothing.
    static QByteArray ActivationToken();

    const QString& SocketPath() const { return FSocketPath; }
    const QString& LockFileName() const { return FLockFileName; }

    // The key for one user and one folder: two starts are the same program when both match.
    static QByteArray UserFolderKey(const QString& folder);

private:
    void Accept();
    void Activated(const QByteArray& token);

    QString FSocketPath;
    QString FLockFileName;
    std::unique_ptr<QLockFile> FLock;
    int FListener = -1;
    QSocketNotifier* FListening = nullptr;
    std::function<void(const QByteArray&)> FOnActivate;
    bool FRequested = false;
    QByteArray FRequestedToken;
};
