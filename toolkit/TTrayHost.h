// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the desktop has a notification area right now, and word when that changes: a panel that
// starts after the program, one that crashes or restarts, an applet the user removes.
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

// What the desktop offers an icon, as the X server and the session bus last said.
struct TTrayFacts {
    // The X11 tray selection _NET_SYSTEM_TRAY_S<screen> has an owner.
    bool Selection = false;
    // org.kde.StatusNotifierWatcher is on the session bus, and answers that a host is registered
    // with it, through the property its description declares (Qt reads it only so).
    bool Watcher = false;
    bool WatcherSaysHost = false;
    // The watcher is KDE's background service, which says so with no panel at all; a host that
    // shows items then also holds its org.kde.StatusNotifierHost-… name on the bus.
    bool WatcherAlwaysSaysHost = false;
    bool HostNameOnBus = false;
};

// The two ways an icon reaches a notification area.
enum class TTrayKind { XEmbed, StatusNotifier };

// Two kinds of host are watched, each by the events it sends, so that watching costs nothing while
// nothing changes:
//   - the XEmbed tray: the owner of the _NET_SYSTEM_TRAY_S<screen> selection, announced by a MANAGER
//     message to the root window and gone when its window is destroyed;
//   - a StatusNotifierItem host: the watcher on the session bus, its host signals, and the host
//     names that come and go.
// Whatever changes, on either side, the session bus is asked anew, and the presence is decided only
// from its answer: the X side alone cannot tell which kind Qt will give the icon.
// A tray that takes the selection without its message is still found while SetPolling is on: the
// selection is asked for a few times a second, for callers that are waiting for a host.
class TTrayHost : public QObject {
    Q_OBJECT
public:
    // watchDesktop false: a host whose presence only SetPresent and SetFacts change (for tests and
    // for platforms without either kind).
    explicit TTrayHost(bool watchDesktop, QObject* parent = nullptr);
    ~TTrayHost() override;

    // The one that watches this program's desktop, created on first use.
    static TTrayHost* Shared();

    // The kind Qt gives a new icon: StatusNotifierItem when a watcher on the bus says a host is
    // registered, XEmbed otherwise. Qt asks once per program, when the first icon is made, and
    // keeps to that kind.
    static TTrayKind KindQtPicks(const TTrayFacts& facts);
    // Whether an icon of that kind shows. StatusNotifierItem: a watcher with a host, where KDE's
    // background service is the watcher a host that holds its name. XEmbed: the selection has an
    // owner, and where a watcher is on the bus, that watcher has a host as well. Beside a watcher,
    // the owner may be a bridge that hands XEmbed icons on to the watcher's hosts (as Plasma's
    // xembedsniproxy does, from before the panel is up), so the icon shows only where such a host
    // is; no X property tells a bridge from a tray that draws its icons itself.
    static bool Shows(TTrayKind kind, const TTrayFacts& facts);
    // Whether a watcher's description (its introspection XML) declares IsStatusNotifierHostRegistered
    // on the watcher's interface: Qt reads the property only where it is declared.
    static bool DeclaresHostProperty(const QString& description);

    // Whether an icon shows now: of the kind the icons use once one has been made, before that of
    // the kind Qt would pick now. False until the session bus has first answered.
    bool Present() const;
    // The kind the icons use, or, while none is made yet, the one Qt would pick now.
    TTrayKind Kind() const;
    bool Committed() const { return FCommitted; }
    const TTrayFacts& Facts() const { return FFacts; }

    // To be called just before the first icon is made: fixes the kind Qt will pick then, asking
    // the bus as Qt does. False while the session bus has yet to answer what changed last (the
    // kind may still turn; Changed follows its answer), and when the kind Qt picks shows nothing
    // (Changed(false) has followed).
    bool CommitToCurrentKind();

    // True once the session bus has answered the latest question (at once where there is none).
    bool Settled() const;

    // Sets the presence as such (no watching behind it); Changed follows when it differs.
    void SetPresent(bool present);
    // Sets what the desktop offers, as if the bus had just answered so; replaced: the host of that
    // kind is a new one. Changed follows as it would for the desktop's own.
    void SetFacts(const TTrayFacts& facts, bool replacedXEmbed = false, bool replacedStatusNotifier = false);
    // As if a question to the bus were on its way, which the next SetFacts answers (for tests).
    void ExpectAnswer() { ++FAsked; }

    // Asks the desktop again now.
    void Refresh();
    // Asks for the tray selection every PollInterval ms while on (where there is an X display to
    // ask); off by default. Each question is a round trip that wakes the program about three
    // times, so this is for short waits only.
    void SetPolling(bool on);
    bool Polling() const { return FPollWanted; }
    static constexpr int PollInterval = 1000;

signals:
    // The host came, went, or was replaced by another (an icon must register anew with it); also
    // after CommitToCurrentKind said false, once the answer is in and an icon can be made.
    void Changed(bool present);

private slots:
    void StatusNotifierHostsChanged();
    void BusNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    class XEmbedWatch;
    // The X side changed: the selection's owner came, went, or was replaced by another.
    void XEmbedChanged(bool replaced);
    void Decide(const TTrayFacts& facts, bool replacedXEmbed, bool replacedStatusNotifier);
    void WatchStatusNotifier();
    // Asks the watcher whether a host is registered; its answer decides.
    void Ask(bool replacedXEmbed, bool replacedStatusNotifier);
    bool SelectionNow() const;

    std::unique_ptr<XEmbedWatch> FXEmbedWatch;
    QTimer FPoll;
    TTrayFacts FFacts;
    bool FWatchBus = false;
    bool FOverride = false;
    bool FPollWanted = false;
    // A presence has been decided: from an answer of the bus, or at once where there is none.
    bool FDecided = false;
    bool FCommitted = false;
    TTrayKind FCommittedKind = TTrayKind::XEmbed;
    bool FCommitWanted = false;
    int FAsked = 0;
    int FAnswered = 0;
    bool FReplacedXEmbedAsked = false;
    bool FReplacedStatusNotifierAsked = false;
};
