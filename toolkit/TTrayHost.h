// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the desktop has a notification area right now, and word when that changes: a panel that
// starts after the program, one that crashes or restarts, an applet the user removes.
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

// Two kinds of host are watched, each by the events it sends, so that watching costs nothing while
// nothing changes:
//   - the XEmbed tray: the owner of the _NET_SYSTEM_TRAY_S<screen> selection, announced by a MANAGER
//     message to the root window and gone when its window is destroyed;
//   - a StatusNotifierItem host: org.kde.StatusNotifierWatcher on the session bus with a host
//     registered with it; where the watcher is KDE's background service, which answers so with no
//     panel at all, the host must also hold its org.kde.StatusNotifierHost-… name on the bus.
// A tray that takes the selection without its message is still found while SetPolling is on: the
// selection is asked for a few times a second, for callers that are waiting for a host.
class TTrayHost : public QObject {
    Q_OBJECT
public:
    // watchDesktop false: a host whose presence only SetPresent changes (for tests and for
    // platforms without either kind).
    explicit TTrayHost(bool watchDesktop, QObject* parent = nullptr);
    ~TTrayHost() override;

    // The one that watches this program's desktop, created on first use.
    static TTrayHost* Shared();

    // Once an icon has been registered, Qt keeps to the kind it chose then (it asks the bus once
    // per process), so only a host of that kind counts from then on.
    bool Present() const;
    // Which kind answered, for logs and tests.
    bool XEmbedPresent() const { return FXEmbed; }
    bool StatusNotifierPresent() const { return FStatusNotifier; }

    // To be called just before the first icon is registered, once Settled: fixes the kind Qt will
    // choose, which is StatusNotifierItem when such a host is there, else XEmbed.
    void CommitToCurrentKind();

    // True once the session bus has answered the first question (at once where there is none):
    // before that, an XEmbed tray may be present while a StatusNotifierItem host is not known yet.
    bool Settled() const { return FSettled; }

    // Sets the presence as such (no watching behind it); Changed follows when it differs.
    void SetPresent(bool present);

    // Asks the desktop again now.
    void Refresh();
    // Asks for the tray selection every PollInterval ms while on (where there is an X display to
    // ask); off by default. Each question is a round trip that wakes the program about three
    // times, so this is for short waits only.
    void SetPolling(bool on);
    bool Polling() const { return FPollWanted; }
    static constexpr int PollInterval = 1000;

signals:
    // The host came, went, or was replaced by another (an icon must register anew with it).
    void Changed(bool present);

private slots:
    void StatusNotifierHostsChanged();
    void BusNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    enum class TKind { None, Either, XEmbed, StatusNotifier };
    class XEmbedWatch;
    // replaced: the kind whose host was replaced by another, None when none was.
    void Update(bool xembed, bool statusNotifier, TKind replaced = TKind::None);
    void WatchStatusNotifier();
    // Asks the watcher whether a host is registered; the answer updates the presence.
    void AskStatusNotifier(TKind replaced);

    std::unique_ptr<XEmbedWatch> FXEmbedWatch;
    QTimer FPoll;
    bool FWatchBus = false;
    bool FXEmbed = false;
    bool FStatusNotifier = false;
    bool FOverride = false;
    bool FPollWanted = false;
    bool FSettled = false;
    int FAsked = 0;
    TKind FReplacedAsked = TKind::None;
    TKind FCommitted = TKind::Either;
};
