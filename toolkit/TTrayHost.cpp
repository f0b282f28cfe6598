// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TTrayHost.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QXmlStreamReader>

#include <cstdint>
#include <memory>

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
        QPointer<TTrayHost> host = FHost;
        QMetaObject::invokeMethod(
            FHost,
            [host, replaced] {
                if (host)
                    host->XEmbedChanged(replaced);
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
        if (FXEmbedWatch && FXEmbedWatch->Query() != FFacts.Selection)
            XEmbedChanged(false);
    });
    if (!watchDesktop) {
        FDecided = true;
        return;
    }
#ifdef NIGHTGLOW_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
            FXEmbedWatch = std::make_unique<XEmbedWatch>(this, connection);
    }
#endif
    // Nothing but a real desktop session has a bus worth asking.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        WatchStatusNotifier();
    if (FWatchBus) {
        Ask(false, false);
    } else {
        TTrayFacts facts;
        facts.Selection = SelectionNow();
        Decide(facts, false, false);
    }
}

TTrayHost::~TTrayHost() = default;

TTrayHost* TTrayHost::Shared()
{
    static QPointer<TTrayHost> shared;
    if (!shared)
        shared = new TTrayHost(true, QCoreApplication::instance());
    return shared;
}

bool TTrayHost::DeclaresHostProperty(const QString& description)
{
    QXmlStreamReader xml(description);
    int depth = 0;
    int watcherDepth = -1;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == QLatin1String("interface") && xml.attributes().value(QLatin1String("name")) == WatcherInterface)
                watcherDepth = depth;
            else if (watcherDepth > 0 && depth == watcherDepth + 1 && xml.name() == QLatin1String("property")
                     && xml.attributes().value(QLatin1String("name")) == QLatin1String("IsStatusNotifierHostRegistered"))
                return true;
            break;
        case QXmlStreamReader::EndElement:
            if (depth == watcherDepth)
                watcherDepth = -1;
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

TTrayKind TTrayHost::KindQtPicks(const TTrayFacts& facts)
{
    return facts.Watcher && facts.WatcherSaysHost ? TTrayKind::StatusNotifier : TTrayKind::XEmbed;
}

bool TTrayHost::Shows(TTrayKind kind, const TTrayFacts& facts)
{
    const bool host = facts.Watcher && facts.WatcherSaysHost && (!facts.WatcherAlwaysSaysHost || facts.HostNameOnBus);
    if (kind == TTrayKind::StatusNotifier)
        return host;
    return facts.Selection && (!facts.Watcher || host);
}

TTrayKind TTrayHost::Kind() const
{
    return FCommitted ? FCommittedKind : KindQtPicks(FFacts);
}

bool TTrayHost::Present() const
{
    return FOverride || (FDecided && Shows(Kind(), FFacts));
}

bool TTrayHost::Settled() const
{
    return FDecided && FAnswered == FAsked;
}

bool TTrayHost::CommitToCurrentKind()
{
    if (FCommitted)
        return true;
    if (!Settled()) {
        FCommitWanted = true;
        return false;
    }
    const bool before = Present();
    FCommitted = true;
    FCommittedKind = KindQtPicks(FFacts);
    if (FWatchBus) {
        // Qt's own question, asked the moment before Qt asks it, as Qt asks it: it reads the
        // property through the watcher's description, so a watcher that does not declare it gets
        // an XEmbed icon whatever it answers.
        QDBusInterface watcher(WatcherService, WatcherPath, WatcherInterface, QDBusConnection::sessionBus());
        const bool statusNotifier =
            watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
        FCommittedKind = statusNotifier ? TTrayKind::StatusNotifier : TTrayKind::XEmbed;
    }
    if (Present() != before)
        emit Changed(Present()); // the icon's own kind shows nothing here
    return Present();
}

void TTrayHost::SetPresent(bool present)
{
    const bool before = Present();
    FOverride = present;
    if (!present)
        FFacts = TTrayFacts();
    if (Present() != before)
        emit Changed(Present());
}

void TTrayHost::SetFacts(const TTrayFacts& facts, bool replacedXEmbed, bool replacedStatusNotifier)
{
    FAnswered = FAsked;
    Decide(facts, replacedXEmbed, replacedStatusNotifier);
}

bool TTrayHost::SelectionNow() const
{
    return FXEmbedWatch && FXEmbedWatch->Query();
}

void TTrayHost::Refresh()
{
    XEmbedChanged(false);
}

void TTrayHost::SetPolling(bool on)
{
    FPollWanted = on;
    if (on && FXEmbedWatch && !FPoll.isActive())
        FPoll.start();
    else if (!on)
        FPoll.stop();
}

void TTrayHost::XEmbedChanged(bool replaced)
{
    if (FWatchBus) {
        Ask(replaced, false);
        return;
    }
    TTrayFacts facts = FFacts;
    facts.Selection = SelectionNow();
    Decide(facts, replaced, false);
}

void TTrayHost::Decide(const TTrayFacts& facts, bool replacedXEmbed, bool replacedStatusNotifier)
{
    const bool before = Present();
    FFacts = facts;
    FDecided = true;
    bool tell = Present() != before;
    // A new host of the kind the icons use must hear of them; one of the other kind need not.
    const bool replaced = FCommitted ? (FCommittedKind == TTrayKind::XEmbed ? replacedXEmbed : replacedStatusNotifier)
                                     : replacedXEmbed || replacedStatusNotifier;
    if (replaced && Present())
        tell = true;
    // An icon waits for this answer before it is made; tell it that it has come.
    if (FCommitWanted && Settled()) {
        FCommitWanted = false;
        if (Present())
            tell = true;
    }
    if (tell)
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
                // A new watcher knows none of the old one's icons.
                Ask(false, !newOwner.isEmpty());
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
        Ask(false, false);
}

void TTrayHost::StatusNotifierHostsChanged()
{
    Ask(false, false);
}

void TTrayHost::Ask(bool replacedXEmbed, bool replacedStatusNotifier)
{
    FReplacedXEmbedAsked = FReplacedXEmbedAsked || replacedXEmbed;
    FReplacedStatusNotifierAsked = FReplacedStatusNotifierAsked || replacedStatusNotifier;
    // The questions Qt asks before it picks the kind of a new icon: the watcher's description,
    // through which Qt reads the property, and the property itself.
    QDBusMessage get = QDBusMessage::createMethodCall(WatcherService, WatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << WatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage describe = QDBusMessage::createMethodCall(
        WatcherService, WatcherPath, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    // Not waited for: a panel that is still starting may take its time to answer, and the window
    // must not stop for it. No watcher at all answers at once with an error. Whatever the X side
    // said before these questions is older than their answers, which is what makes it safe to
    // decide on both together.
    const int asked = ++FAsked;
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto* both = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
    auto* description = new QDBusPendingCallWatcher(bus.asyncCall(describe), both);
    auto done = std::make_shared<bool>(false);
    const auto answered = [this, asked, both, description, done] {
        if (*done || !both->isFinished() || !description->isFinished())
            return;
        *done = true;
        both->deleteLater();
        if (asked != FAsked)
            return; // a later question is on its way
        FAnswered = asked;
        const QDBusMessage reply = both->reply();
        TTrayFacts facts;
        facts.Selection = SelectionNow();
        // A watcher that does not answer is none to Qt either.
        facts.Watcher = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
        const QDBusMessage described = description->reply();
        facts.WatcherSaysHost = facts.Watcher && described.type() == QDBusMessage::ReplyMessage
                                && !described.arguments().isEmpty()
                                && DeclaresHostProperty(described.arguments().constFirst().toString())
                                && qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
        // The bus itself answers these at once.
        if (facts.WatcherSaysHost) {
            if (QDBusConnectionInterface* daemon = QDBusConnection::sessionBus().interface()) {
                facts.WatcherAlwaysSaysHost = WatcherNeedsHostName(daemon);
                facts.HostNameOnBus = facts.WatcherAlwaysSaysHost && HostNameOnBus(daemon);
            }
        }
        const bool replacedXEmbed = FReplacedXEmbedAsked;
        const bool replacedStatusNotifier = FReplacedStatusNotifierAsked;
        FReplacedXEmbedAsked = false;
        FReplacedStatusNotifierAsked = false;
        Decide(facts, replacedXEmbed, replacedStatusNotifier);
    };
    connect(both, &QDBusPendingCallWatcher::finished, this, answered);
    connect(description, &QDBusPendingCallWatcher::finished, this, answered);
}
