// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The timers as a user meets them: a highlight always goes within 200 ms of the pointer leaving,
// the marker blinks whenever the window can be seen, and a window hidden in the notification area
// wakes for nothing but the periodic refresh and the work it has to finish (an animation on its
// way to its slot). No test here waits for a clock: the timers' state and their handlers are read.
#include "behaviour_fixture.h"

#include "DateUtils.h"
#include "Lunation.h"
#include "TTimer.h"
#include "TTrayIcon.h"

#include <QTimer>

namespace {

class Timers : public BehaviourTest {
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        Form->NotificationAreaAvailable = [] { return true; };
        FinishStartUp();
    }
    // The animation has arrived and the cross-hair's timeout is over: the window at rest.
    void Settle()
    {
        while (Form->Timer1->Enabled())
            Form->Timer1Timer();
        Form->Timer3Timer();
    }
    // Names of the form's timers that would fire if the event loop ran on.
    QStringList Running() const
    {
        QStringList names;
        for (const TTimer* timer : Form->findChildren<TTimer*>())
            if (timer->Running())
                names << timer->objectName();
        for (const QTimer* timer : Form->findChildren<QTimer*>())
            if (timer->isActive() && !qobject_cast<TTimer*>(timer->parent()))
                names << QStringLiteral("a QTimer of ") + timer->parent()->objectName();
        names.sort();
        return names;
    }
    bool Shown(const char* name) const { return !Image(name)->isHidden(); }
};

} // namespace

TEST_F(Timers, HighlightGoesWithin200msOfLeaving)
{
    Settle();
    struct Button {
        const char* hit;
        const char* highlighted;
    };
    const Button buttons[] = {
        {"hideknapp", "hideimg2"}, {"exitknapp", "exitimg2"}, {"saveknapp", "saveimg2"}, {"changeknapp", "changeimg2"}};
    for (const Button& b : buttons) {
        EXPECT_FALSE(Form->Timer5->Running()) << b.hit << ": no highlight, no tick";
        TImage* hit = Image(b.hit);
        SendMouse(hit, QEvent::MouseMove, hit->rect().center());
        ASSERT_TRUE(Shown(b.highlighted)) << b.hit;
        // The pointer leaves now: the tick that clears the face is at most 200 ms away.
        ASSERT_TRUE(Form->Timer5->Running()) << b.hit;
        EXPECT_LE(Form->Timer5->RemainingTime(), 200) << b.hit;
        // More movement keeps the period: the face never outlives the last movement by more.
        SendMouse(hit, QEvent::MouseMove, hit->rect().center() + QPoint(1, 0));
        EXPECT_LE(Form->Timer5->RemainingTime(), 200) << b.hit;
        Form->Timer5Timer();
        EXPECT_FALSE(Shown(b.highlighted)) << b.hit;
        EXPECT_FALSE(Form->Timer5->Running()) << b.hit << ": stops once nothing is highlighted";
    }
}

TEST_F(Timers, MarkerBlinksWheneverTheWindowCanBeSeen)
{
    Settle();
    ASSERT_TRUE(Form->isVisible());
    // Shown: 1 s on, 3 s off.
    for (int tick = 0; tick < 4; ++tick) {
        ASSERT_TRUE(Form->Timer4->Running()) << "tick " << tick;
        const bool wasShown = !Form->prick->isHidden();
        Form->Timer4Timer();
        EXPECT_EQ(Form->prick->isHidden(), wasShown) << "tick " << tick;
        EXPECT_EQ(Form->Timer4->Interval(), wasShown ? 3000 : 1000) << "tick " << tick;
    }

    const bool markerShown = !Form->prick->isHidden();
    const int interval = Form->Timer4->Interval();
    Form->Button2Click();
    ASSERT_TRUE(Form->isHidden());
    EXPECT_FALSE(Form->Timer4->Running()) << "nobody sees the marker: it rests";

    Form->Open1Click();
    ASSERT_TRUE(Form->isVisible());
    EXPECT_TRUE(Form->Timer4->Running()) << "the window is back: the marker blinks again";
    EXPECT_EQ(!Form->prick->isHidden(), markerShown) << "from where it rested";
    EXPECT_EQ(Form->Timer4->Interval(), interval) << "with the rest of its on or off time";

    // Minimized for want of a notification area, the window cannot be seen either.
    Form->NotificationAreaAvailable = [] { return false; };
    Form->Button2Click();
    ASSERT_TRUE(Form->isMinimized());
    EXPECT_FALSE(Form->Timer4->Running());
    Form->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(Form->Timer4->Running());
}

TEST_F(Timers, HiddenWindowWakesOnlyForTheRefreshAndWorkUnderWay)
{
    Settle();
    Form->Button2Click();
    ASSERT_TRUE(Form->isHidden());
    EXPECT_EQ(Running(), QStringList{QStringLiteral("Timer2")}) << "only the 6-minute refresh";

    // The refresh starts the animation towards the day's slot; it runs to its slot, hides the
    // window once more and stops.
    Form->Timer2Timer();
    EXPECT_TRUE(Form->Timer1->Running());
    int steps = 0;
    while (Form->Timer1->Enabled() && steps < 40) {
        Form->Timer1Timer();
        ++steps;
    }
    EXPECT_LT(steps, 40);
    EXPECT_TRUE(Form->isHidden());
    EXPECT_EQ(Running(), QStringList{QStringLiteral("Timer2")}) << "asleep again after the animation";
}

TEST_F(Timers, HidingBeforeTheSecondPhaseStillCompletesIt)
{
    // A start in which the window goes to the notification area before the first Timer4 tick:
    // that tick is work under way and must still come.
    Form.reset();
    Form = std::make_unique<TForm1>(&Recorder);
    Form->NotificationAreaAvailable = [] { return true; };
    Form->show();
    Form->Button2Click();
    ASSERT_TRUE(Form->isHidden());
    EXPECT_EQ(Form->State.StartupDone, 0);
    EXPECT_TRUE(Form->Timer4->Running()) << "the second start-up phase is still to run";
    Form->Timer4Timer();
    EXPECT_EQ(Form->State.StartupDone, 1);
    EXPECT_FALSE(Form->Timer4->Running()) << "after it, the hidden marker rests";
}

// What each timer's tick must do, one duty at a time, as the timers' table says: Timer1 one
// animation step, Timer3 the cross-hair away, Timer4 the marker's blink, Timer5 every highlight away.
TEST_F(Timers, Timer1StepsThroughEverySlotsPicture)
{
    // The picture of slots 1 … 31, as the slot table lists them.
    const int pictureOfSlot[31] = {24, 25, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 12, 13,
                                   13, 14, 14, 15, 16, 17, 18, 19, 27, 20, 21, 22, 23, 26, 28};
    Settle();
    Form->State.ShownSlot = 1;
    Form->State.TargetSlot = 31;
    Form->Timer1->SetEnabled(true);
    for (int slot = 2; slot <= 31; ++slot) {
        ASSERT_TRUE(Form->Timer1->Enabled()) << "slot " << slot;
        Form->Timer1Timer();
        QStringList shown;
        for (int number = 1; number <= 28; ++number)
            if (Shown(qPrintable(QStringLiteral("Image%1").arg(number))))
                shown << QStringLiteral("Image%1").arg(number);
        EXPECT_EQ(shown, QStringList{QStringLiteral("Image%1").arg(pictureOfSlot[slot - 1])}) << "slot " << slot;
    }
    EXPECT_FALSE(Form->Timer1->Enabled()) << "stops on arrival";
    // And back down, never round the end: slot 2 again after 29 steps.
    Form->State.TargetSlot = 2;
    Form->Timer1->SetEnabled(true);
    int steps = 0;
    while (Form->Timer1->Enabled() && steps < 40) {
        Form->Timer1Timer();
        ++steps;
    }
    EXPECT_EQ(steps, 29);
    EXPECT_TRUE(Shown("Image25"));
}

TEST_F(Timers, Timer3HidesEveryPartOfTheCrossHairAndStops)
{
    const char* parts[] = {"vansterhoger1", "vansterhoger2", "uppner1", "uppner2", "latlongmap"};
    SendMouse(Form->map, QEvent::MouseMove, QPoint(100, 60));
    for (const char* part : parts)
        ASSERT_FALSE(Form->findChild<QWidget*>(QString::fromLatin1(part))->isHidden()) << part;
    ASSERT_TRUE(Form->Timer3->Enabled());
    Form->Timer3Timer();
    for (const char* part : parts)
        EXPECT_TRUE(Form->findChild<QWidget*>(QString::fromLatin1(part))->isHidden()) << part;
    EXPECT_FALSE(Form->Timer3->Enabled());
}

TEST_F(Timers, Timer5ClearsAllFourHighlightsInOneTick)
{
    Settle();
    const char* hits[] = {"hideknapp", "exitknapp", "saveknapp", "changeknapp"};
    const char* faces[] = {"hideimg2", "exitimg2", "saveimg2", "changeimg2"};
    for (const char* hit : hits)
        SendMouse(Image(hit), QEvent::MouseMove, Image(hit)->rect().center());
    for (const char* face : faces)
        ASSERT_TRUE(Shown(face)) << face;
    Form->Timer5Timer();
    for (const char* face : faces)
        EXPECT_FALSE(Shown(face)) << face;
    for (const char* face : {"hideimg", "exitimg", "saveimg", "changeimg"})
        EXPECT_TRUE(Shown(face)) << face << ": the normal face stays";
}

TEST_F(Timers, Timer4BlinksAndRefreshesOnlyOnItsFirstTick)
{
    // The fixture's first tick is done; later ticks only blink the marker.
    Form->uppgang->SetCaption(QString());
    Form->newmoon->SetCaption(QString());
    const bool shown = !Form->prick->isHidden();
    Form->Timer4Timer();
    EXPECT_EQ(Form->prick->isHidden(), shown);
    EXPECT_EQ(Form->Timer4->Interval(), shown ? 3000 : 1000);
    EXPECT_TRUE(Text("uppgang").isEmpty()) << "no refresh after the first tick";
    EXPECT_TRUE(Text("newmoon").isEmpty()) << "no show-moon-phase action after the first tick";
    EXPECT_EQ(Form->State.StartupDone, 1);
    EXPECT_EQ(Form->State.HiddenInTray, 0) << "only a pending start-minimized hides";
}

// Timer2's own duties besides the calendar's refresh: the show-moon-phase action for the selected
// date on every tick, before the start is done too; the date's phase icon in the notification area
// while the window is hidden there; the animation, unless a start-minimized hide is pending.
TEST_F(Timers, Timer2RunsThePhaseActionAndSetsTheIconWhileHidden)
{
    Settle();
    const int startSlot = Form->State.TargetSlot;
    const qint64 startIcon = Form->Traymoon->Icon().cacheKey();
    // A date whose phase icon is not the current date's: 2026-12-15 shows slot 8 (TrayIcon6),
    // 2016-05-21 slot 17 (TrayIcon13).
    const bool first = Lunation::PhaseSlot(startSlot).Icon != 6;
    const int year = first ? 2026 : 2016, month = first ? 12 : 5, day = first ? 15 : 21, slot = first ? 8 : 17;
    const int icon = first ? 6 : 13;
    Form->ZKCalendar->SetDate(DateUtils::EncodeDate(year, month, day));
    Form->Timer2Timer();
    EXPECT_EQ(Form->State.TargetSlot, slot) << "the action ran for the selected date";
    EXPECT_EQ(Form->Traymoon->Icon().cacheKey(), startIcon) << "a shown window's icon stays";

    Form->Button2Click();
    ASSERT_EQ(Form->State.HiddenInTray, 1);
    Form->ManFasVarde->SetCaption(QString());
    Form->Timer2Timer();
    EXPECT_FALSE(Text("ManFasVarde").isEmpty()) << "the percentage is written again";
    EXPECT_EQ(Form->Traymoon->Icon().cacheKey(), Form->PhaseIcon(icon)->Icon().cacheKey())
        << "hidden: the selected date's phase icon";
    EXPECT_TRUE(Form->Traymoon->IconVisible());
    EXPECT_TRUE(Form->Timer1->Enabled()) << "the animation heads for the slot behind the hidden window";

    Settle();
    Form->State.MinimizePending = 1;
    Form->Timer2Timer();
    EXPECT_FALSE(Form->Timer1->Enabled()) << "no animation while a start-minimized hide is pending";
    Form->State.MinimizePending = 0;
}

class TimersBeforeStartUpDone : public BehaviourTest {};

TEST_F(TimersBeforeStartUpDone, Timer2RunsThePhaseActionButNoRefreshBeforeTheStartIsDone)
{
    ASSERT_EQ(Form->State.StartupDone, 0);
    Form->uppgang->SetCaption(QString());
    Form->ManFasVarde->SetCaption(QString());
    Form->newmoon->SetCaption(QString());
    Form->fullmoon->SetCaption(QString());
    Form->Timer2Timer();
    EXPECT_FALSE(Text("ManFasVarde").isEmpty()) << "the show-moon-phase action runs";
    EXPECT_FALSE(Text("newmoon").isEmpty() && Text("fullmoon").isEmpty()) << "and lists the phase days";
    EXPECT_TRUE(Text("uppgang").isEmpty()) << "the refresh waits for the start to be done";
    FinishStartUp();
    Form->uppgang->SetCaption(QString());
    Form->Timer2Timer();
    EXPECT_FALSE(Text("uppgang").isEmpty()) << "once started, the tick refreshes the times too";
}
