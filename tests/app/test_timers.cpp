// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The timers as a user meets them: a highlight always goes within 200 ms of the pointer leaving,
// the marker blinks whenever the window can be seen, and a window hidden in the notification area
// wakes for nothing but the periodic refresh and the work it has to finish (an animation on its
// way to its slot). No test here waits for a clock: the timers' state and their handlers are read.
#include "behaviour_fixture.h"

#include "TTimer.h"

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
