// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TTrayHost.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include <cstdint>

#ifdef NIGHTGLOW_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString WatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
// The name each host takes on the bus, followed by its own suffix (its process id, mostly).
const QString HostNamePrefix = QStringLiteral("org.kde.StatusNotifierHost-");

// KDE's background service runs a watcher of its own, which says a host is registered whether or
// not a panel shows one; with it, only a host that holds its name on the bus counts.
bool WatcherNeedsHostName(QDBusConnectionInterface* bus)
{
    const QString watcher = bus->serviceOwner(WatcherService).value();
    if (watcher.isEmpty())
        return false;
    for (const char* service : {"org.kde.kded5", "org.kde.kded6"})
        if (bus->serviceOwner(QString::fromLatin1(service)).value() == watcher)
            return true;
    return false;
}

bool HostNameOnBus(QDBusConnectionInterface* bus)
{
    const QStringList names = bus->registeredServiceNames().value();
    for (const QString& name : names)
        if (name.startsWith(HostNamePrefix))
            return true;
    return false;
}

} // namespace

#ifdef NIGHTGLOW_HAVE_XCB

// Follows the owner of the tray selection through the X events Qt receives anyway: the root window
// gets the MANAGER message of a new owner, the owner's window its own destruction.
class TTrayHost::XEmbedWatch : public QAbstractNativeEventFilter {
public:
    XEmbedWatch(TTrayHost* host, xcb_connection_t* connection)
        : FHost(host)
        , FConnection(connection)
    {
        int screen = 0;
        // "host:display.screen"; the screen part is optional.
        const QByteArray display = qgetenv("DISPLAY");
        const int colon = display.lastIndexOf(':');
        const int dot = display.indexOf('.', colon < 0 ? 0 : colon);
        if (dot > 0)
            screen = display.mid(dot + 1).toInt();
        xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screen && roots.rem > 1; ++i)
            xcb_screen_next(&roots);
        FRoot = roots.data->root;

        const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
        FSelection = InternAtom(selection.constData());
        FManager = InternAtom("MANAGER");

        // The MANAGER message goes to the root window with the structure mask; keep whatever else
        // this connection already listens to there.
        const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(connection, FRoot);
        if (xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(connection, cookie, nullptr)) {
            if (!(reply->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
                const std::uint32_t mask = reply->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(connection, FRoot, XCB_CW_EVENT_MASK, &mask);
            }
            std::free(reply);
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~XEmbedWatch() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    // Asks the server who owns the selection now, and follows that window.
    bool Query()
    {
        if (FSelection == XCB_ATOM_NONE)
            return false;
        xcb_window_t owner = XCB_WINDOW_NONE;
        const xcb_get_selection_owner_cookie_t cookie = xcb_get_selection_owner(FConnection, FSelection);
        if (xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(FConnection, cookie, nullptr)) {
            owner = reply->owner;
            std::free(reply);
        }
        Follow(owner);
        return FOwner != XCB_WINDOW_NONE;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (client->type == FManager && FManager != XCB_ATOM_NONE && client->format == 32
                && client->data.data32[1] == FSelection)
                Later(true);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (destroyed->window == FOwner && FOwner != XCB_WINDOW_NONE) {
                FOwner = XCB_WINDOW_NONE;
                Later(false);
            }
            break;
        }
        default:
            break;
        }
        return false; // Qt needs these events as well
    }

private:
    xcb_atom_t InternAtom(const char* name) const
    {
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(FConnection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        xcb_atom_t atom = XCB_ATOM_NONE;
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(FConnection, cookie, nullptr)) {
            atom = reply->atom;
            std::free(reply);
        }
        return atom;
    }

    void Follow(xcb_window_t owner)
    {
        if (owner == FOwner)
            return;
        FOwner = owner;
        if (owner == XCB_WINDOW_NONE)
            return;
        // Its destruction is the word that the tray has gone. The window may be gone already.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        const xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(FConnection, owner, XCB_CW_EVENT_MASK, &mask);
        if (xcb_generic_error_t* error = xcb_request_check(FConnection, cookie)) {
            std::free(error);
            FOwner = XCB_WINDOW_NONE;
        }
    }

    // Events arrive in the middle of Qt's own event handling; act on them once it is done.
    void Later(bool replaced)
    {
        const TKind kind = replaced ? TKind::XEmbed : TKind::None;
        QPointer<TTrayHost> host = FHost;
        QMetaObject::invokeMethod(
            FHost,
            [this, host, kind] {
                if (host)
                    host->Update(Query(), host->FStatusNotifier, kind);
            },
            Qt::QueuedConnection);
    }

    TTrayHost* FHost;
    xcb_connection_t* FConnection;
    xcb_window_t FRoot = XCB_WINDOW_NONE;
    xcb_window_t FOwner = XCB_WINDOW_NONE;
    xcb_atom_t FSelection = XCB_ATOM_NONE;
    xcb_atom_t FManager = XCB_ATOM_NONE;
};

#else

class TTrayHost::XEmbedWatch {
public:
    bool Query() { return false; }
};

#endif

TTrayHost::TTrayHost(bool watchDesktop, QObject* parent)
    : QObject(parent)
{
    FPoll.setInterval(PollInterval);
    // Only the X side is asked: the bus itself reports every name that comes or goes, so a
    // StatusNotifierItem host is never missed, while a tray may take the selection without the
    // message it owes.
    connect(&FPoll, &QTimer::timeout, this, [this] {
        if (FXEmbedWatch)
            Update(FXEmbedWatch->Query(), FStatusNotifier);
    });
    if (!watchDesktop) {
        FSettled = true;
        return;
    }
#ifdef NIGHTGLOW_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) {
            FXEmbedWatch = std::make_unique<XEmbedWatch>(this, connection);
            FXEmbed = FXEmbedWatch->Query();
        }
    }
#endif
    // Nothing but a real desktop session has a bus worth asking.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        WatchStatusNotifier();
    if (FWatchBus)
        AskStatusNotifier(TKind::None);
    else
        FSettled = true;
}

TTrayHost::~TTrayHost() = default;

TTrayHost* TTrayHost::Shared()
{
    static QPointer<TTrayHost> shared;
    if (!shared)
        shared = new TTrayHost(true, QCoreApplication::instance());
    return shared;
}

bool TTrayHost::Present() const
{
    switch (FCommitted) {
    case TKind::XEmbed:
        return FOverride || FXEmbed;
    case TKind::StatusNotifier:
        return FOverride || FStatusNotifier;
    case TKind::None:
    case TKind::Either:
        break;
    }
    return FOverride || FXEmbed || FStatusNotifier;
}

void TTrayHost::CommitToCurrentKind()
{
    if (FCommitted == TKind::Either && (FXEmbed || FStatusNotifier))
        FCommitted = FStatusNotifier ? TKind::StatusNotifier : TKind::XEmbed;
}

void TTrayHost::SetPresent(bool present)
{
    const bool before = Present();
    FOverride = present;
    if (!present) {
        FXEmbed = false;
        FStatusNotifier = false;
    }
    if (Present() != before)
        emit Changed(Present());
}

void TTrayHost::Refresh()
{
    Update(FXEmbedWatch ? FXEmbedWatch->Query() : false, FStatusNotifier);
    if (FWatchBus)
        AskStatusNotifier(TKind::None);
}

void TTrayHost::SetPolling(bool on)
{
    FPollWanted = on;
    if (on && FXEmbedWatch && !FPoll.isActive())
        FPoll.start();
    else if (!on)
        FPoll.stop();
}

void TTrayHost::Update(bool xembed, bool statusNotifier, TKind replaced)
{
    const bool before = Present();
    FXEmbed = xembed;
    FStatusNotifier = statusNotifier;
    // A new host of the kind the icons use must hear of them; one of the other kind need not.
    const bool inUse = replaced != TKind::None && (FCommitted == TKind::Either || FCommitted == replaced);
    if (Present() != before || (inUse && Present()))
        emit Changed(Present());
}

void TTrayHost::WatchStatusNotifier()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    FWatchBus = true;
    auto* watcher = new QDBusServiceWatcher(WatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                if (newOwner.isEmpty())
                    Update(FXEmbed, false);
                else
                    AskStatusNotifier(TKind::StatusNotifier); // a new watcher knows none of the old one's icons
            });
    // From any sender: a watcher that has just taken its name may send these before this
    // connection has learnt who owns the name.
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        bus.connect(QString(), WatcherPath, WatcherInterface, QString::fromLatin1(signal), this,
                    SLOT(StatusNotifierHostsChanged()));
    // A host that ends (a panel killed) may leave a watcher that never notices; its name going
    // from the bus is the word.
    bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                SLOT(BusNameOwnerChanged(QString, QString, QString)));
}

void TTrayHost::BusNameOwnerChanged(const QString& name, const QString&, const QString&)
{
    if (name.startsWith(HostNamePrefix))
        AskStatusNotifier(TKind::None);
}

void TTrayHost::StatusNotifierHostsChanged()
{
    AskStatusNotifier(TKind::None);
}

void TTrayHost::AskStatusNotifier(TKind replaced)
{
    if (replaced != TKind::None)
        FReplacedAsked = replaced;
    QDBusMessage call = QDBusMessage::createMethodCall(WatcherService, WatcherPath,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << WatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    // Not waited for: a panel that is still starting may take its time to answer, and the window
    // must not stop for it. No watcher at all answers at once with an error.
    const int asked = ++FAsked;
    auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, asked](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        if (asked != FAsked)
            return; // a later question is on its way
        const QDBusMessage reply = answer->reply();
        bool present = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                       && qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
        // The bus itself answers these at once.
        if (present) {
            QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
            present = !bus || !WatcherNeedsHostName(bus) || HostNameOnBus(bus);
        }
        const TKind replaced = FReplacedAsked;
        FReplacedAsked = TKind::None;
        const bool settling = !FSettled;
        FSettled = true;
        const bool before = Present();
        Update(FXEmbed, present, replaced);
        // Icons wait for the first answer before they choose a kind; tell them it has come.
        if (settling && Present() && before == Present() && replaced == TKind::None)
            emit Changed(true);
    });
}
