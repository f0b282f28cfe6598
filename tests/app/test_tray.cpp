// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The notification-area presence: Hide, Open and Exit, the way back without a notification area,
// and the picture animation that steps slot by slot towards the selected day's phase.
#include "behaviour_fixture.h"

#include "Lunation.h"
#include "TTimer.h"
#include "TTrayIcon.h"

#include <QCloseEvent>

namespace {

class Tray : public BehaviourTest {
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        FinishStartUp();
        Form->NotificationAreaAvailable = [this] {
            ++Asked;
            return TrayAvailable;
        };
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
    Form->Button2Click();
    EXPECT_EQ(Asked, 2) << "asked again at each Hide";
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
        (Form.get()->*c.exit)(nullptr);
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
