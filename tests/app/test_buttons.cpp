// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture buttons Hide, Exit, Save and Change start of week, their faces, and the two marks
// that share the start-of-week button's handlers.
#include "behaviour_fixture.h"

#include "TTimer.h"
#include "TTrayIcon.h"

#include <QFile>

namespace {

// Drives the picture buttons of the real window and checks which face shows and whether the
// command ran. A Faces value names the three images of one button; the fixture turns such a name
// into a point, sends pointer events there and reads back which images are hidden. A press must be
// followed by its release, since the press hides the normal face and the release brings it back.
// The highlight is cleared by a timer whose tick the tests call by hand, so nothing waits for real
// time. The last test skips the pointer and calls the form's handlers directly.
struct Faces {
    const char* hit;
    const char* normal;
    const char* highlighted;
};
// The strings are the object names by which the fixture finds the images, in the order hit area,
// normal face, highlighted face. The pointer events are aimed at the first; the other two are only
// looked at.
const Faces Hide{"hideknapp", "hideimg", "hideimg2"};
const Faces Exit{"exitknapp", "exitimg", "exitimg2"};
const Faces Save{"saveknapp", "saveimg", "saveimg2"};
const Faces Change{"changeknapp", "changeimg", "changeimg2"};

class Buttons : public BehaviourTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it starts the window, and both following steps work
        // on the form.
        BehaviourTest::SetUp();
        FinishStartUp();
        // The answer is fixed to yes, so that it does not depend on what the platform running the
        // tests offers.
        Form->NotificationAreaAvailable = [] { return true; };
    }
    // A pointer event at a point of the window, to whatever lies on top there.
    QWidget* At(QPoint inForm, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton) const
    {
        // childAt skips hidden widgets and gives the topmost child at the point, or null where
        // there is none; in that case no event is sent and the caller gets the null back.
        QWidget* target = Form->childAt(inForm);
        if (target)
            SendMouse(target, type, target->mapFrom(Form.get(), inForm), button);
        return target;
    }
    // The centre is in the coordinates of the image's parent, while At reads it in those of the
    // window; the two agree for images placed directly on the window.
    QPoint Centre(const char* name) const { return Image(name)->geometry().center(); }
    // isHidden tells of the image's own state, so the answer does not change when the whole window
    // is hidden.
    bool Shown(const char* name) const { return !Image(name)->isHidden(); }
    // The layout of the calendar's header row, which the start of the week decides.
    QStringList Header() const
    {
        QStringList names;
        for (int col = 0; col < 7; ++col)
            names << Calendar()->CellText(col, 0);
        return names;
    }
};

class ButtonsWeekFromMonday : public Buttons {
protected:
    // Differs from the base settings only in the tenth line, 1 in place of 0, which makes the week
    // start on Monday.
    QByteArray SettingsFile() const override { return "59\r\n181\r\n0\r\n12\r\n0\r\n0\r\n0\r\n00\r\n00\r\n1\r\n0\r\n0\r\n"; }
};

} // namespace

TEST_F(Buttons, PressAndReleaseTheFaces)
{
    struct Case {
        Faces button;
        bool pressHidesHighlight;
    };
    for (const Case& c : {Case{Hide, true}, Case{Exit, false}, Case{Save, false}, Case{Change, false}}) {
        // The right button presses and restores the look but runs no command.
        const TDayOfWeek week = Calendar()->StartOfWeek();
        // The pointer moves in first, so that a highlight is there when the press comes; without
        // it the check on what the press does to the highlight would prove nothing for Hide.
        At(Centre(c.button.hit), QEvent::MouseMove);
        ASSERT_TRUE(Shown(c.button.highlighted)) << c.button.hit << ": the pointer highlights";
        At(Centre(c.button.hit), QEvent::MouseButtonPress, Qt::RightButton);
        EXPECT_FALSE(Shown(c.button.normal)) << c.button.hit;
        EXPECT_EQ(Shown(c.button.highlighted), !c.pressHidesHighlight) << c.button.hit;
        At(Centre(c.button.hit), QEvent::MouseMove);
        EXPECT_EQ(Shown(c.button.highlighted), !c.pressHidesHighlight) << c.button.hit << ": no highlight while held";
        Form->Timer5Timer();
        EXPECT_FALSE(Shown(c.button.highlighted)) << c.button.hit << ": the tick clears the highlight";
        At(Centre(c.button.hit), QEvent::MouseButtonRelease, Qt::RightButton);
        EXPECT_TRUE(Shown(c.button.normal)) << c.button.hit;
        // One trace per command: Hide would set the tray state, Hide and Exit would hide the
        // window, Change would turn the week, and Save would leave a message.
        EXPECT_EQ(Form->State.HiddenInTray, 0) << c.button.hit;
        EXPECT_FALSE(Form->isHidden()) << c.button.hit;
        EXPECT_EQ(Calendar()->StartOfWeek(), week) << c.button.hit;
        EXPECT_TRUE(Recorder.Messages.isEmpty()) << c.button.hit;
    }
}

TEST_F(Buttons, ReleaseOutsideRunsNothing)
{
    for (const Faces& button : {Hide, Exit, Save, Change}) {
        const QPoint outside = Image(button.hit)->geometry().bottomRight() + QPoint(30, 30);
        At(Centre(button.hit), QEvent::MouseButtonPress);
        EXPECT_FALSE(Shown(button.normal)) << button.hit;
        // The move and release go straight to the image, not through At, because Qt keeps sending
        // events to the widget that took the press even after the pointer has left it. At would
        // pick whatever lies under the outside point.
        SendMouse(Image(button.hit), QEvent::MouseMove, Image(button.hit)->mapFrom(Form.get(), outside));
        SendMouse(Image(button.hit), QEvent::MouseButtonRelease, Image(button.hit)->mapFrom(Form.get(), outside));
        EXPECT_TRUE(Shown(button.normal)) << button.hit << ": the face returns";
    }
    EXPECT_FALSE(Form->isHidden()) << "the program goes on";
    EXPECT_EQ(Form->State.HiddenInTray, 0);
    EXPECT_TRUE(Recorder.Messages.isEmpty());
    EXPECT_EQ(Line(TMainSettings::WeekStart), QByteArray("0"));
}

TEST_F(Buttons, SaveShowsItsMessageWhilePressed)
{
    bool pressedDuringMessage = false;
    // The recorder runs this while the message is being given, the one moment when the pressed
    // face can be seen. The flag starts as false, so it also stays false if no message comes.
    Recorder.OnMessage = [&](const QString&) { pressedDuringMessage = !Shown(Save.normal); };
    At(Centre(Save.hit), QEvent::MouseButtonPress);
    At(Centre(Save.hit), QEvent::MouseButtonRelease);
    EXPECT_EQ(Recorder.Messages, QStringList{QStringLiteral("Settings saved")});
    EXPECT_TRUE(pressedDuringMessage) << "the message comes between the press and the face's return";
    EXPECT_TRUE(Shown(Save.normal));
    QFile file(QStringLiteral("mfpref.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read without text translation, so line ends are compared as bytes too.
    EXPECT_EQ(file.readAll(), Form->Memospara.Serialized());
}

TEST_F(Buttons, HideAndExitRunTheirCommands)
{
    At(Centre(Hide.hit), QEvent::MouseButtonPress);
    EXPECT_FALSE(Shown(Hide.normal));
    EXPECT_FALSE(Shown(Hide.highlighted));
    At(Centre(Hide.hit), QEvent::MouseButtonRelease);
    EXPECT_EQ(Form->State.HiddenInTray, 1);
    EXPECT_TRUE(Form->isHidden());
    // The window must be back before Exit is tried: otherwise it would already be hidden and the
    // check after the click would pass without Exit doing anything.
    Form->Open1Click();
    ASSERT_FALSE(Form->isHidden());

    At(Centre(Exit.hit), QEvent::MouseButtonPress);
    At(Centre(Exit.hit), QEvent::MouseButtonRelease);
    EXPECT_TRUE(Form->isHidden()) << "Exit closes the window";
    EXPECT_FALSE(Form->Traymoon->IconVisible());
}

TEST_F(Buttons, TwoClicksOnChangeStartOfWeekRestoreTheLayout)
{
    const QStringList first = Header();
    ASSERT_EQ(Calendar()->StartOfWeek(), dowSunday);
    At(Centre(Change.hit), QEvent::MouseButtonPress);
    At(Centre(Change.hit), QEvent::MouseButtonRelease);
    EXPECT_EQ(Calendar()->StartOfWeek(), dowMonday);
    EXPECT_EQ(Line(TMainSettings::WeekStart), QByteArray("1"));
    // With Sunday first, Monday's name stood in column 1; after the click it must stand in column
    // 0.
    EXPECT_EQ(Header().first(), first.at(1)) << "Monday first";
    EXPECT_EQ(Calendar()->Day(), Form->State.SelectedDay) << "the selected day keeps its date";
    At(Centre(Change.hit), QEvent::MouseButtonPress);
    At(Centre(Change.hit), QEvent::MouseButtonRelease);
    EXPECT_EQ(Calendar()->StartOfWeek(), dowSunday);
    EXPECT_EQ(Line(TMainSettings::WeekStart), QByteArray("0"));
    EXPECT_EQ(Header(), first);
}

TEST_F(ButtonsWeekFromMonday, OneClickGivesSunday)
{
    ASSERT_EQ(Calendar()->StartOfWeek(), dowMonday);
    At(Centre(Change.hit), QEvent::MouseButtonPress);
    At(Centre(Change.hit), QEvent::MouseButtonRelease);
    EXPECT_EQ(Calendar()->StartOfWeek(), dowSunday);
    EXPECT_EQ(Line(TMainSettings::WeekStart), QByteArray("0"));
}

TEST_F(Buttons, MarksShareTheStartOfWeekButton)
{
    for (const char* mark : {"Image30", "Image33"}) {
        const TDayOfWeek before = Calendar()->StartOfWeek();
        // Makes sure the mark really lies on top at its centre. If another image took the pointer,
        // the checks below could pass without the mark's own handlers being used.
        ASSERT_EQ(Form->childAt(Centre(mark)), Image(mark)) << mark << " takes the pointer";
        At(Centre(mark), QEvent::MouseButtonPress);
        EXPECT_FALSE(Shown(Change.normal)) << mark << ": the button's face goes";
        EXPECT_TRUE(Shown(mark)) << mark << ": the mark itself stays";
        At(Centre(mark), QEvent::MouseButtonRelease);
        EXPECT_TRUE(Shown(Change.normal)) << mark;
        // Compared with the week before this pass, not with a fixed day, because each mark toggles
        // it once: the first pass goes from Sunday to Monday, the second back to Sunday.
        EXPECT_NE(Calendar()->StartOfWeek(), before) << mark << ": the click toggles the week";
        At(Centre(mark), QEvent::MouseMove);
        EXPECT_FALSE(Shown(Change.highlighted)) << mark << " has no pointer-movement handler";
    }
}

TEST_F(Buttons, HighlightGoesAtTheNextTick)
{
    EXPECT_EQ(Form->Timer5->Interval(), 200);
    EXPECT_FALSE(Form->Timer5->Enabled()) << "nothing highlighted, nothing to clear";
    for (const Faces& button : {Hide, Exit, Save, Change}) {
        EXPECT_FALSE(Shown(button.highlighted)) << button.hit;
        At(Centre(button.hit), QEvent::MouseMove);
        EXPECT_TRUE(Shown(button.highlighted)) << button.hit;
        EXPECT_TRUE(Form->Timer5->Enabled()) << button.hit << ": a shown highlight is cleared by the next tick";
    }
    // A single tick has to clear whatever the four movements left lit, and then the timer switches
    // itself off until a highlight shows again.
    Form->Timer5Timer();
    for (const Faces& button : {Hide, Exit, Save, Change})
        EXPECT_FALSE(Shown(button.highlighted)) << button.hit << ": the resting pointer loses the highlight";
    EXPECT_FALSE(Form->Timer5->Enabled());
    At(Centre(Save.hit), QEvent::MouseMove);
    EXPECT_TRUE(Shown(Save.highlighted)) << "the next movement highlights again";
    EXPECT_TRUE(Form->Timer5->Enabled());
}

// The handlers by their own names, called as the form's other parts and the fuzz target call them:
// each acts on its own button's faces and runs its own command, and no other button's.
TEST_F(Buttons, NamedHandlersActOnTheirOwnButton)
{
    using Down = void (TForm1::*)(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int);
    using Move = void (TForm1::*)(QObject*, Qt::KeyboardModifiers, int, int);
    using Click = void (TForm1::*)(QObject*);
    // The handlers are held as member pointers, so one loop can serve all four buttons. The ran
    // test looks at the command's effect and must be false before the click and true after it.
    struct Case {
        Faces button;
        Down down, up;
        Move move;
        Click click;
        std::function<bool()> ran;
    };
    const QStringList header = Header();
    const Case cases[] = {
        {Save, &TForm1::saveknappMouseDown, &TForm1::saveknappMouseUp, &TForm1::saveknappMouseMove,
         &TForm1::saveknappClick, [&] { return Recorder.Messages == QStringList{QStringLiteral("Settings saved")}; }},
        {Change, &TForm1::changeknappMouseDown, &TForm1::changeknappMouseUp, &TForm1::changeknappMouseMove,
         &TForm1::changeknappClick, [&] { return Calendar()->StartOfWeek() == dowMonday; }},
        {Hide, &TForm1::hideknappMouseDown, &TForm1::hideknappMouseUp, &TForm1::hideknappMouseMove,
         &TForm1::hideknappClick, [&] { return Form->State.HiddenInTray == 1 && Form->isHidden(); }},
        {Exit, &TForm1::exitknappMouseDown, &TForm1::exitknappMouseUp, &TForm1::exitknappMouseMove,
         &TForm1::exitknappClick, [&] { return Form->isHidden() && !Form->Traymoon->IconVisible(); }},
    };
    const Faces all[] = {Hide, Exit, Save, Change};
    TForm1& f = *Form;
    for (const Case& c : cases) {
        // Clears the highlight left by the previous button, so that the next check can demand
        // exactly one lit face.
        f.Timer5Timer();
        (f.*c.move)(nullptr, {}, 1, 1);
        for (const Faces& other : all)
            EXPECT_EQ(Shown(other.highlighted), other.hit == c.button.hit) << c.button.hit << " moves " << other.hit;
        (f.*c.down)(nullptr, Qt::LeftButton, {}, 1, 1);
        for (const Faces& other : all)
            EXPECT_EQ(Shown(other.normal), other.hit != c.button.hit) << c.button.hit << " presses " << other.hit;
        (f.*c.up)(nullptr, Qt::LeftButton, {}, 1, 1);
        for (const Faces& other : all)
            EXPECT_TRUE(Shown(other.normal)) << c.button.hit << " releases " << other.hit;
        // Calling the release handler alone must not run the command; that is left to the click
        // handler called next.
        EXPECT_FALSE(c.ran()) << c.button.hit << ": only the click runs the command";
        (f.*c.click)(nullptr);
        EXPECT_TRUE(c.ran()) << c.button.hit;
        // Hide and Exit leave the window hidden. It is opened again because the next button's ran
        // test may count a hidden window as its own effect: Exit follows Hide here.
        if (Form->isHidden())
            Form->Open1Click();
    }
    EXPECT_EQ(Recorder.Messages.size(), 1) << "one Save, one message";
    // Change is clicked only once in the loop, so the week still starts on Monday and the header
    // differs from the one kept at the start.
    EXPECT_NE(Header(), header);
}
