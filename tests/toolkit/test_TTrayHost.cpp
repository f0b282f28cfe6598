// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Which notification area counts: the kind Qt gives the icon, and whether an icon of that kind
// shows, on the desktops as the X server and the session bus describe them.
#include "TTrayHost.h"
#include "TTrayIcon.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Kind = TTrayKind;

// The desktops as the program meets them.
TTrayFacts Facts(bool selection, bool watcher, bool saysHost, bool alwaysSays, bool hostName)
{
    TTrayFacts facts;
    facts.Selection = selection;
    facts.Watcher = watcher;
    facts.WatcherSaysHost = saysHost;
    facts.WatcherAlwaysSaysHost = alwaysSays;
    facts.HostNameOnBus = hostName;
    return facts;
}
const TTrayFacts Nothing = Facts(false, false, false, false, false);
// tint2, stalonetray: the selection and no bus at all.
const TTrayFacts XEmbedPanel = Facts(true, false, false, false, false);
// xfce4-panel: both, its own watcher answering for its own host.
const TTrayFacts BothKindsPanel = Facts(true, true, true, false, false);
// Plasma before the panel is up: kded's watcher says a host is there, xembedsniproxy holds the
// selection.
const TTrayFacts PlasmaLoginRace = Facts(true, true, true, true, false);
// Plasma with its panel: the host holds its name.
const TTrayFacts PlasmaUp = Facts(true, true, true, true, true);
// Plasma's panel killed: the same as before it came.
const TTrayFacts& PlasmaPanelKilled = PlasmaLoginRace;

} // namespace

TEST(TrayHost, WhichKindQtPicksAndWhetherEachShows)
{
    struct Case {
        const char* what;
        TTrayFacts facts;
        Kind picked;
        bool xembedShows, statusNotifierShows;
    };
    const Case cases[] = {
        {"nothing", Nothing, Kind::XEmbed, false, false},
        {"an XEmbed panel", XEmbedPanel, Kind::XEmbed, true, false},
        {"a panel with both kinds", BothKindsPanel, Kind::StatusNotifier, true, true},
        {"GNOME's extension: a watcher with its host, no selection", Facts(false, true, true, false, false),
         Kind::StatusNotifier, false, true},
        {"kded's watcher alone", Facts(false, true, true, true, false), Kind::StatusNotifier, false, false},
        {"Plasma's login race: kded's watcher and the bridge's selection", PlasmaLoginRace, Kind::StatusNotifier,
         false, false},
        {"Plasma with its panel", PlasmaUp, Kind::StatusNotifier, true, true},
        {"a host name without a watcher", Facts(false, false, false, false, true), Kind::XEmbed, false, false},
        {"a watcher that says no host, beside a selection (a bridge with nothing to hand on to)",
         Facts(true, true, false, false, false), Kind::XEmbed, false, false},
        {"a watcher that says no host, no selection", Facts(false, true, false, false, false), Kind::XEmbed, false,
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TTrayHost::KindQtPicks(c.facts), c.picked) << c.what;
        EXPECT_EQ(TTrayHost::Shows(Kind::XEmbed, c.facts), c.xembedShows) << c.what << ": XEmbed";
        EXPECT_EQ(TTrayHost::Shows(Kind::StatusNotifier, c.facts), c.statusNotifierShows)
            << c.what << ": StatusNotifierItem";

        // Before an icon is made, what counts is the kind Qt would pick.
        TTrayHost host(false);
        host.SetFacts(c.facts);
        EXPECT_EQ(host.Kind(), c.picked) << c.what;
        EXPECT_EQ(host.Present(), c.picked == Kind::XEmbed ? c.xembedShows : c.statusNotifierShows) << c.what;
    }
}

// Paths through a session: once the icon is made, only a host of its kind counts.
TEST(TrayHost, OnceAnIconIsMadeItsKindAloneCounts)
{
    struct Step {
        TTrayFacts facts;
        bool commit; // an icon is made here
        bool present;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Kind kind;
    };
    const Case cases[] = {
        {"Plasma's login race: no tray until the panel comes, none once it is killed",
         {{PlasmaLoginRace, false, false}, {PlasmaUp, true, true}, {PlasmaPanelKilled, false, false},
          {PlasmaUp, false, true}},
         Kind::StatusNotifier},
        {"Plasma's panel up first, then killed: the bridge's selection that stays does not count",
         {{PlasmaUp, true, true}, {PlasmaPanelKilled, false, false}},
         Kind::StatusNotifier},
        {"an XEmbed icon made before kded's watcher came: through the bridge, only while the panel is up",
         {{XEmbedPanel, true, true}, {PlasmaLoginRace, false, false}, {PlasmaUp, false, true},
          {PlasmaPanelKilled, false, false}},
         Kind::XEmbed},
        {"a StatusNotifierItem icon: an XEmbed panel that replaces the panel does not show it",
         {{BothKindsPanel, true, true}, {Nothing, false, false}, {XEmbedPanel, false, false}},
         Kind::StatusNotifier},
        {"an XEmbed icon: a watcher with its host and no selection does not show it",
         {{XEmbedPanel, true, true}, {Facts(false, true, true, false, false), false, false},
          {BothKindsPanel, false, true}},
         Kind::XEmbed},
    };
    for (const Case& c : cases) {
        TTrayHost host(false);
        std::vector<bool> told;
        QObject::connect(&host, &TTrayHost::Changed, [&](bool present) { told.push_back(present); });
        std::vector<bool> expectedTold;
        bool before = false;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            host.SetFacts(step.facts);
            if (step.commit) {
                ASSERT_TRUE(host.CommitToCurrentKind()) << c.what << ", step " << i;
            }
            EXPECT_EQ(host.Present(), step.present) << c.what << ", step " << i;
            if (step.present != before)
                expectedTold.push_back(step.present);
            before = step.present;
        }
        EXPECT_EQ(host.Kind(), c.kind) << c.what;
        EXPECT_EQ(told, expectedTold) << c.what << ": Changed at each change, and only then";
    }
}

TEST(TrayHost, TheKindIsFixedOnlyOnceTheBusHasAnswered)
{
    // An XEmbed panel is there; a panel with both kinds starts: its selection is seen while the
    // question about its watcher is on its way. An icon made now would be of the wrong kind.
    TTrayHost host(false);
    host.SetFacts(XEmbedPanel);
    host.ExpectAnswer();
    ASSERT_TRUE(host.Present());
    int told = 0;
    QObject::connect(&host, &TTrayHost::Changed, [&] { ++told; });
    EXPECT_FALSE(host.CommitToCurrentKind()) << "no kind while the bus has yet to answer";
    EXPECT_FALSE(host.Committed());
    EXPECT_FALSE(host.Settled());

    host.SetFacts(BothKindsPanel); // the answer
    EXPECT_TRUE(host.Settled());
    EXPECT_EQ(told, 1) << "the icon that waited hears that it can be made";
    ASSERT_TRUE(host.CommitToCurrentKind());
    EXPECT_EQ(host.Kind(), Kind::StatusNotifier);
}

TEST(TrayHost, ANewHostOfTheKindInUseIsToldOfTheOtherKindNot)
{
    const struct {
        const char* what;
        bool replacedXEmbed, replacedStatusNotifier;
        int told;
    } cases[] = {
        {"a new watcher", false, true, 1},
        {"a new selection owner", true, false, 0},
        {"nothing new", false, false, 0},
    };
    for (const auto& c : cases) {
        TTrayHost host(false);
        host.SetFacts(BothKindsPanel);
        ASSERT_TRUE(host.CommitToCurrentKind());
        int told = 0;
        QObject::connect(&host, &TTrayHost::Changed, [&] { ++told; });
        host.SetFacts(BothKindsPanel, c.replacedXEmbed, c.replacedStatusNotifier);
        EXPECT_EQ(told, c.told) << c.what;
    }
}

// The icon itself: made once the host has decided, of the kind the host fixed, and dropped when
// that kind's host goes though the other kind's stays.
TEST(TrayHost, TheIconWaitsForTheAnswerAndGoesWithItsKindsHost)
{
    QWidget owner;
    TTrayHost host(false);
    host.SetFacts(PlasmaLoginRace);
    TTrayIcon icon(&owner, &host);
    icon.SetIcon(QIcon(QPixmap(16, 16)));
    icon.SetIconVisible(true);
    QApplication::processEvents();
    EXPECT_EQ(icon.SystemIcon(), nullptr) << "nothing shows an icon before Plasma's panel is up";

    host.SetFacts(PlasmaUp);
    ASSERT_NE(icon.SystemIcon(), nullptr) << "the panel came";
    EXPECT_TRUE(host.Committed());
    EXPECT_EQ(host.Kind(), Kind::StatusNotifier);

    host.SetFacts(PlasmaPanelKilled);
    EXPECT_EQ(icon.SystemIcon(), nullptr) << "the panel was killed; the bridge's selection shows nothing";
    host.SetFacts(PlasmaUp);
    EXPECT_NE(icon.SystemIcon(), nullptr) << "registered anew with the restarted panel";
}

// Qt reads the watcher's answer only through the property its description declares; elsewhere the
// answer is no answer, and the icon gets the XEmbed kind.
TEST(TrayHost, OnlyADeclaredPropertyIsReadAsQtReadsIt)
{
    const char* head = "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
                       "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">";
    const struct {
        const char* what;
        const char* body;
        bool declared;
    } cases[] = {
        {"declared on the watcher's interface",
         "<node><interface name=\"org.kde.StatusNotifierWatcher\"><method name=\"RegisterStatusNotifierItem\"/>"
         "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/></interface></node>",
         true},
        {"only methods", "<node><interface name=\"org.kde.StatusNotifierWatcher\"><method name=\"Get\"/></interface></node>",
         false},
        {"declared on another interface",
         "<node><interface name=\"org.example.Other\"><property name=\"IsStatusNotifierHostRegistered\" "
         "type=\"b\" access=\"read\"/></interface><interface name=\"org.kde.StatusNotifierWatcher\"/></node>",
         false},
        {"another property of the watcher",
         "<node><interface name=\"org.kde.StatusNotifierWatcher\"><property name=\"ProtocolVersion\" type=\"i\" "
         "access=\"read\"/></interface></node>",
         false},
        {"no description", "", false},
        {"not XML", "IsStatusNotifierHostRegistered org.kde.StatusNotifierWatcher", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTrayHost::DeclaresHostProperty(QString::fromLatin1(head) + QString::fromLatin1(c.body)), c.declared)
            << c.what;
}
