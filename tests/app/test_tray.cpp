// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The notification-area presence: Hide, Open and Exit, the way back without a notification area,
// and the picture animation that steps slot by slot towards the selected day's phase.
#include "behaviour_fixture.h"

#include "Lunation.h"
#include "TTimer.h"
#include "TTrayHost.h"
#include "TTrayIcon.h"

#include <QCloseEvent>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

class Tray : public BehaviourTest {
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        FinishStartUp();
        TrayAvailable = true;
        Form->NotificationAreaAvailable = [this] {
            ++Asked;
            return TrayAvailable;
        };
    }
    // A new window, with or without a notification area, brought into a state by put.
    void StartIn(bool tray, void (*put)(TForm1&))
    {
        TearDown();
        SetUp();
        TrayAvailable = tray;
        put(*Form);
        QApplication::processEvents();
    }
    // The slot whose picture is the one shown; 0 when none or more than one is shown.
    int ShownPictureCount() const
    {
        int shown = 0;
        for (int number = 1; number <= 28; ++number)
            shown += Form->MoonPicture(number)->isHidden() ? 0 : 1;
        return shown;
    }
    // Starts an animation from slot `from` towards slot `to`, as the show-moon-phase action does.
    void Animate(int from, int to)
    {
        Form->State.ShownSlot = from;
        Form->State.TargetSlot = to;
        Form->Timer1->SetEnabled(true);
    }

    bool TrayAvailable = true;
    int Asked = 0;
};

} // namespace

TEST_F(Tray, AnimationStepsThroughTheSlots)
{
    struct Case {
        const char* what;
        int from, to;
        int steps;
    };
    const Case cases[] = {
        {"first animation up to a first-quarter day", 1, 8, 7},
        {"never round the end of the table", 30, 2, 28},
        {"the whole table", 1, 31, 30},
        {"target already shown", 5, 5, 1},
        {"new moon at start", 1, 1, 1},
        {"one step down", 17, 16, 1},
    };
    for (const Case& c : cases) {
        Animate(c.from, c.to);
        int expected = c.from;
        int steps = 0;
        while (Form->Timer1->Enabled() && steps < 40) {
            Form->Timer1Timer();
            ++steps;
            expected += c.to > expected ? 1 : c.to < expected ? -1 : 0;
            ASSERT_EQ(Form->State.ShownSlot, expected) << c.what << ", step " << steps;
            EXPECT_EQ(ShownPictureCount(), 1) << c.what << ", step " << steps;
            const auto& slot = Form->State.PhaseSlots[static_cast<std::size_t>(expected)];
            EXPECT_FALSE(slot.Picture->isHidden()) << c.what << ", step " << steps;
            EXPECT_EQ(Form->Timer1->Enabled(), expected != c.to) << c.what << ": stops on arrival only";
        }
        EXPECT_EQ(steps, c.steps) << c.what;
        EXPECT_EQ(Form->State.ShownSlot, c.to) << c.what;
    }
}

TEST_F(Tray, SlotsSharingAPictureShowItForTwoSteps)
{
    Animate(13, 16);
    QStringList shown;
    while (Form->Timer1->Enabled()) {
        Form->Timer1Timer();
        shown << Form->State.PhaseSlots[static_cast<std::size_t>(Form->State.ShownSlot)].Picture->objectName();
    }
    EXPECT_EQ(shown, (QStringList{"Image12", "Image12", "Image13"}));
}

TEST_F(Tray, NewTargetDuringAnAnimationTurnsItAround)
{
    Animate(3, 10);
    Form->Timer1Timer();
    Form->Timer1Timer();
    ASSERT_EQ(Form->State.ShownSlot, 5);
    Form->State.TargetSlot = 2;
    Form->Timer1->SetEnabled(true); // already running
    int steps = 0;
    while (Form->Timer1->Enabled() && steps < 40) {
        Form->Timer1Timer();
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(Form->State.ShownSlot, 2);
}

TEST_F(Tray, HideAndOpen)
{
    ASSERT_FALSE(Form->isHidden());
    Form->Button2Click();
    EXPECT_EQ(Form->State.HiddenInTray, 1);
    EXPECT_TRUE(Form->isHidden());
    EXPECT_TRUE(Form->Traymoon->IconVisible());
    EXPECT_EQ(Asked, 1);

    Form->Open1Click();
    EXPECT_EQ(Form->State.HiddenInTray, 0);
    EXPECT_FALSE(Form->isHidden());
    EXPECT_FALSE(Form->isMinimized());

    Form->Open1Click(); // while shown: hidden and shown once
    EXPECT_FALSE(Form->isHidden());
    EXPECT_EQ(Form->State.HiddenInTray, 0);
}

TEST_F(Tray, AnimationArrivingWhileHiddenHidesAgain)
{
    Form->Button2Click();
    Animate(1, 4);
    Form->show(); // something showed the window meanwhile
    while (Form->Timer1->Enabled())
        Form->Timer1Timer();
    EXPECT_TRUE(Form->isHidden()) << "nothing becomes visible while hidden in the notification area";
    EXPECT_EQ(Form->State.HiddenInTray, 1);
}

TEST_F(Tray, WithoutANotificationAreaHideMinimizesInstead)
{
    TrayAvailable = false;
    Form->Button2Click();
    EXPECT_EQ(Asked, 1);
    EXPECT_FALSE(Form->isHidden()) << "a hidden window without an icon would be lost";
    EXPECT_TRUE(Form->isMinimized());
    EXPECT_EQ(Form->State.HiddenInTray, 1);

    // The user brings it back from the taskbar.
    Form->showNormal();
    EXPECT_FALSE(Form->isMinimized());
    EXPECT_EQ(Form->State.HiddenInTray, 0);

    // A notification area that has come meanwhile is used at the next Hide.
    TrayAvailable = true;
    const int askedBefore = Asked; // showing the window asks too, for its taskbar entry
    Form->Button2Click();
    EXPECT_EQ(Asked - askedBefore, 1) << "asked again at each Hide";
    EXPECT_TRUE(Form->isHidden());
}

TEST_F(Tray, EveryExitEndsTheSameWay)
{
    const struct {
        const char* what;
        void (TForm1::*exit)(QObject*);
    } cases[] = {
        {"menu Exit", &TForm1::Close1Click},
        {"Exit button", &TForm1::Button3Click},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Form->Button2Click(); // Exit works from hiding too
        TrayAvailable = false;
        Form->NotificationAreaChanged(); // and from waiting for the notification area to come back
        ASSERT_TRUE(Form->WaitingForNotificationArea()) << c.what;
        (Form.get()->*c.exit)(nullptr);
        EXPECT_FALSE(Form->WaitingForNotificationArea()) << c.what << ": the wait ends with the program";
        EXPECT_FALSE(TTrayHost::Shared()->Polling()) << c.what;
        EXPECT_TRUE(Form->isHidden()) << c.what;
        EXPECT_FALSE(Form->Traymoon->IconVisible()) << c.what << ": the icon is removed";
        for (TTimer* timer : {Form->Timer1, Form->Timer2, Form->Timer3, Form->Timer4, Form->Timer5})
            EXPECT_FALSE(timer->Enabled()) << c.what << ": " << timer->objectName().toStdString();
    }
}

TEST_F(Tray, CloseBoxEndsTheProgram)
{
    QCloseEvent close;
    QApplication::sendEvent(Form.get(), &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_FALSE(Form->Traymoon->IconVisible());
}

TEST_F(Tray, IconOfTheSelectedDayWhileHidden)
{
    Form->Button2Click();
    Form->Button1Click();
    const int slot = Form->State.TargetSlot;
    EXPECT_EQ(Form->Traymoon->Icon().cacheKey(),
              Form->State.PhaseSlots[static_cast<std::size_t>(slot)].Icon->Icon().cacheKey());
    EXPECT_TRUE(Form->Traymoon->IconVisible());
}

// The notification area coming and going while the program runs: each case is a path through the
// window's states, with what the user must be able to reach at its end.
TEST_F(Tray, NotificationAreaComingAndGoing)
{
    enum Step { TrayGoes, TrayComes, WaitEnds, Hide, MinimizeFromTitleBar, BackFromTaskbar };
    // minimized: shown minimized, which a hidden window is not whatever its state.
    struct Expect {
        bool hidden, minimized, taskbarEntry, waiting;
        int hiddenInTray;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Expect end;
    };
    const Case cases[] = {
        {"hidden, the panel crashes: the window comes back and waits for it",
         {Hide, TrayGoes}, {false, false, false, true, 1}},
        {"hidden, the panel restarts: back into the notification area",
         {Hide, TrayGoes, TrayComes}, {true, false, false, false, 1}},
        {"hidden, the panel never returns: the window stays shown",
         {Hide, TrayGoes, WaitEnds}, {false, false, false, false, 0}},
        {"Hide without a notification area: minimized with a taskbar entry",
         {TrayGoes, Hide}, {false, true, true, false, 1}},
        {"minimized for want of a notification area, one comes: into it",
         {TrayGoes, Hide, TrayComes}, {true, false, false, false, 1}},
        {"minimized from the title bar without a notification area: a taskbar entry",
         {TrayGoes, MinimizeFromTitleBar}, {false, true, true, false, 1}},
        {"minimized from the title bar, the notification area goes: a taskbar entry",
         {MinimizeFromTitleBar, TrayGoes}, {false, true, true, false, 1}},
        {"minimized from the title bar with a notification area: reached from its icon",
         {MinimizeFromTitleBar}, {false, true, false, false, 0}},
        {"back from the taskbar: off it again",
         {TrayGoes, MinimizeFromTitleBar, BackFromTaskbar}, {false, false, false, false, 0}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        for (Step step : c.steps) {
            switch (step) {
            case TrayGoes:
            case TrayComes:
                TrayAvailable = step == TrayComes;
                Form->NotificationAreaChanged();
                break;
            case WaitEnds:
                ASSERT_TRUE(Form->WaitingForNotificationArea()) << c.what;
                Form->TrayWaitTimer();
                break;
            case Hide:
                Form->Button2Click();
                break;
            case MinimizeFromTitleBar:
                Form->setWindowState(Qt::WindowMinimized);
                QApplication::processEvents();
                break;
            case BackFromTaskbar:
                Form->showNormal();
                QApplication::processEvents();
                break;
            }
        }
        EXPECT_EQ(Form->isHidden(), c.end.hidden) << c.what;
        EXPECT_EQ(!Form->isHidden() && Form->isMinimized(), c.end.minimized) << c.what;
        EXPECT_EQ(Form->WantsTaskbarEntry(), c.end.taskbarEntry) << c.what;
        EXPECT_EQ(Form->WaitingForNotificationArea(), c.end.waiting) << c.what;
        EXPECT_EQ(TTrayHost::Shared()->Polling(), c.end.waiting) << c.what << ": the desktop is asked only while waiting";
        EXPECT_EQ(Form->State.HiddenInTray, c.end.hiddenInTray) << c.what;
        EXPECT_TRUE(Form->isHidden() ? TrayAvailable : true) << c.what << ": hidden only where an icon leads back";
        EXPECT_TRUE(!Form->isMinimized() || TrayAvailable || Form->WantsTaskbarEntry())
            << c.what << ": never minimized without a taskbar entry when there is no notification area";
    }
}

TEST_F(Tray, BringForwardFromEveryState)
{
    const struct {
        const char* what;
        bool tray;
        void (*put)(TForm1&);
    } cases[] = {
        {"hidden in the notification area", true, [](TForm1& f) { f.Button2Click(); }},
        {"minimized for want of one", false, [](TForm1& f) { f.Button2Click(); }},
        {"minimized from the title bar", true, [](TForm1& f) { f.setWindowState(Qt::WindowMinimized); }},
        {"shown", true, [](TForm1&) {}},
        {"a start that waits to hide", false, [](TForm1& f) {
             f.State.MinimizePending = 1;
             f.Timer4Timer();
         }},
    };
    for (const auto& c : cases) {
        StartIn(c.tray, c.put);
        Form->BringForward(QByteArray());
        QApplication::processEvents();
        EXPECT_FALSE(Form->isHidden()) << c.what;
        EXPECT_FALSE(Form->isMinimized()) << c.what;
        EXPECT_EQ(Form->State.HiddenInTray, 0) << c.what;
        EXPECT_FALSE(Form->WaitingForNotificationArea()) << c.what << ": the window stays once asked for";
        EXPECT_FALSE(Form->WantsTaskbarEntry()) << c.what;
    }
}

// The taskbar entry (and the window manager's switcher and minimize action with it) whenever it is
// the way back to the window: with no notification area, shown or minimized; with one, never.
TEST_F(Tray, TaskbarEntryWheneverItIsTheWayBack)
{
    const struct {
        const char* what;
        bool tray;
        void (*put)(TForm1&);
        bool entry;
    } cases[] = {
        {"shown, a notification area", true, [](TForm1&) {}, false},
        {"shown, none (stock GNOME)", false, [](TForm1&) {}, true},
        {"Hide, none: minimized into the taskbar", false, [](TForm1& f) { f.Button2Click(); }, true},
        {"Hide into a notification area", true, [](TForm1& f) { f.Button2Click(); }, false},
        {"minimized from the title bar, a notification area", true,
         [](TForm1& f) { f.setWindowState(Qt::WindowMinimized); }, false},
        {"minimized from the title bar, none", false, [](TForm1& f) { f.setWindowState(Qt::WindowMinimized); },
         true},
        {"a start that waits to hide, none yet", false,
         [](TForm1& f) {
             f.State.MinimizePending = 1;
             f.Timer4Timer();
         },
         true},
        {"a start that waits, then minimizes", false,
         [](TForm1& f) {
             f.State.MinimizePending = 1;
             f.Timer4Timer();
             f.TrayWaitTimer();
         },
         true},
    };
    for (const auto& c : cases) {
        StartIn(c.tray, c.put);
        EXPECT_EQ(Form->TaskbarEntry(), c.entry) << c.what;
    }
    // Back in a notification area the entry goes again.
    TrayAvailable = false;
    Form->Button2Click();
    ASSERT_TRUE(Form->TaskbarEntry());
    TrayAvailable = true;
    Form->NotificationAreaChanged();
    EXPECT_TRUE(Form->isHidden());
    EXPECT_FALSE(Form->TaskbarEntry());
}

// The wait for a notification area lasts half a minute on the wait's own clock: still waiting a
// millisecond before, moved on a millisecond after; a wait that starts again runs its whole time.
TEST_F(Tray, TheWaitForANotificationAreaLastsHalfAMinute)
{
    enum Step { StartHidden, Hide, TrayGoes, TrayComes };
    struct Case {
        const char* what;
        std::vector<std::pair<Step, std::int64_t>> steps; // each step, then the clock moved on so far
        bool minimized; // when the wait has ended with no notification area
        int hiddenInTray;
    };
    const Case cases[] = {
        {"a start that is to hide, no panel yet", {{StartHidden, 0}}, true, 1},
        {"hidden, the panel crashes", {{Hide, 0}, {TrayGoes, 0}}, false, 0},
        {"the panel back and gone again at 20 s: the wait starts anew", {{Hide, 0}, {TrayGoes, 20000}, {TrayComes, 0},
                                                                         {TrayGoes, 0}},
         false, 0},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        TManualClock clock;
        Form->TrayWait()->SetClock(&clock);
        for (const auto& [step, after] : c.steps) {
            switch (step) {
            case StartHidden:
                TrayAvailable = false;
                Form->State.MinimizePending = 1;
                Form->Timer4Timer();
                break;
            case Hide:
                Form->Button2Click();
                break;
            case TrayGoes:
            case TrayComes:
                TrayAvailable = step == TrayComes;
                Form->NotificationAreaChanged();
                break;
            }
            clock.Advance(after);
        }
        ASSERT_TRUE(Form->WaitingForNotificationArea()) << c.what;
        clock.Advance(29999);
        QApplication::processEvents();
        EXPECT_TRUE(Form->WaitingForNotificationArea()) << c.what << ": 1 ms before the end";
        EXPECT_FALSE(Form->isMinimized()) << c.what << ": 1 ms before the end";
        EXPECT_FALSE(Form->isHidden()) << c.what;
        clock.Advance(2);
        QApplication::processEvents();
        EXPECT_FALSE(Form->WaitingForNotificationArea()) << c.what << ": 1 ms after the end";
        EXPECT_FALSE(TTrayHost::Shared()->Polling()) << c.what;
        EXPECT_EQ(Form->isMinimized(), c.minimized) << c.what;
        EXPECT_EQ(Form->WantsTaskbarEntry(), c.minimized) << c.what;
        EXPECT_FALSE(Form->isHidden()) << c.what << ": no notification area came, so the window stays reachable";
        EXPECT_EQ(Form->State.HiddenInTray, c.hiddenInTray) << c.what;
    }
}

// Every window shows the program's icon, a message box too: the one embedded as nightglow.ico.
TEST_F(Tray, EveryWindowCarriesTheProgramsIcon)
{
    const QImage embedded = QIcon(QStringLiteral(":/assets/nightglow.ico")).pixmap(32, 32).toImage();
    ASSERT_FALSE(embedded.isNull());
    QWidget box; // as a message box is made: a window of its own, with no icon set
    for (const QIcon& icon : {QApplication::windowIcon(), Form->windowIcon(), box.windowIcon()}) {
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixmap(32, 32).toImage(), embedded);
    }
}

TEST_F(Tray, MinimizedForWantOfATrayIsKeptWhereTheWindowSystemNeverSaysSo)
{
    // Hide with no notification area; then the window system reports the window as not
    // minimized (as Qt's wayland platform does at once, xdg-shell having no such state, and as
    // X11 does when the user brings it back); then a notification area comes.
    const struct {
        const char* what;
        bool reportsMinimized;
        bool hiddenAtEnd;
        int hiddenInTray;
    } cases[] = {
        {"X11: the user brought it back, so it stays shown", true, false, 0},
        {"Wayland: still put away, so the tray that came takes it", false, true, 1},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Form->WindowSystemReportsMinimized = c.reportsMinimized;
        TrayAvailable = false;
        Form->Button2Click();
        QApplication::processEvents();
        Form->setWindowState(Qt::WindowNoState);
        QApplication::processEvents();
        // The animation arriving meanwhile must not map the window anew.
        Form->State.ShownSlot = Form->State.TargetSlot;
        Form->Timer1Timer();
        EXPECT_EQ(Form->WantsTaskbarEntry(), !c.reportsMinimized) << c.what;
        TrayAvailable = true;
        Form->NotificationAreaChanged();
        QApplication::processEvents();
        EXPECT_EQ(Form->isHidden(), c.hiddenAtEnd) << c.what;
        EXPECT_EQ(Form->State.HiddenInTray, c.hiddenInTray) << c.what;
    }
}
