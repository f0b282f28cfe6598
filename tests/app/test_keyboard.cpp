// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window from the keyboard and through assistive technology: Tab reaches every control in
// reading order, the picture buttons among them; Space and Enter press a picture button as the
// left mouse button does; lists, calendar and buttons carry names, the calendar its date.
#include "behaviour_fixture.h"

#include <QAccessible>
#include <QDate>
#include <QKeyEvent>
#include <QRadioButton>

#include <string>

namespace {

// Sends key events straight to the focused widget, then checks focus, pictures, messages and
// accessible data. SetUp must finish the start-up and make the form active first, because Key
// needs a focused widget. TabTo repeats Tab, Tab goes through Key, and FocusName reads the outcome
// back by object name. A picture button is two images: a hit area such as saveknapp takes focus
// and keys, and a face such as saveimg is hidden for the pressed look. Commands are observed
// through Recorder and the calendar's StartOfWeek.
class Keyboard : public BehaviourTest {
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        FinishStartUp();
        Form->NotificationAreaAvailable = [] { return true; };
        Form->activateWindow();
        // activateWindow only asks the window system. This call makes Qt treat the form as active
        // at once, so focusWidget() need not wait for a window manager.
        QApplication::setActiveWindow(Form.get());
        QApplication::processEvents();
    }
    static QString FocusName()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }
    // sendEvent runs the handlers before it returns, so the caller can check the effect on its
    // next line. The assertion leaves only this helper, not the calling test.
    static void Key(QEvent::Type type, int key, bool autoRepeat = false)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(focus, &event);
    }
    static void Tab() { Key(QEvent::KeyPress, Qt::Key_Tab); }
    // Tabs from the first control until the focus is on name; false when it never comes.
    bool TabTo(const char* name)
    {
        Form->ListBox1->setFocus(Qt::TabFocusReason);
        // Counting from ListBox1 makes the result independent of the earlier focus: saveknapp
        // takes 7 Tabs. The limit of 40 is more than two rounds of 17, so a wrong name ends in
        // false, not an endless loop.
        for (int i = 0; i < 40 && FocusName() != QLatin1String(name); ++i)
            Tab();
        return FocusName() == QLatin1String(name);
    }
};

} // namespace

TEST_F(Keyboard, TabGoesRowByRowThroughEveryControlAndTheFourPictureButtons)
{
    ASSERT_EQ(FocusName(), QStringLiteral("ListBox1")) << "the window starts with the year";
    // ListBox1 stands at both ends to prove that the round closes after 17 Tabs. The minutes lists
    // are absent because they start hidden, and RadioGroup10 is the only stop in its group.
    const QStringList expected = {
        "ListBox1",  "ListBox2",   "ListBox3",    "Check05",  "Checksommar", "hideknapp", "exitknapp",
        "saveknapp", "Checkfiske", "CheckStart",  "changeknapp", "ZKCalendar", "ListLat1",  "ListLat2",
        "ListLong1", "ListLong2",  "RadioGroup10", "ListBox1",
    };
    QStringList visited = {FocusName()};
    for (int i = 1; i < expected.size(); ++i) {
        Tab();
        visited << FocusName();
    }
    EXPECT_EQ(visited, expected) << visited.join(QLatin1Char(' ')).toStdString();
}

TEST_F(Keyboard, SpaceAndEnterPressAPictureButtonAsTheMouseDoes)
{
    struct Case {
        const char* button;
        const char* face;
        int key;
    };
    // Qt has separate codes for the main Enter key (Key_Return) and the keypad one (Key_Enter).
    const Case cases[] = {
        {"saveknapp", "saveimg", Qt::Key_Space},
        {"saveknapp", "saveimg", Qt::Key_Return},
        {"changeknapp", "changeimg", Qt::Key_Enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " by key " + std::to_string(c.key));
        ASSERT_TRUE(TabTo(c.button));
        // The recorder still holds the message of the previous case, which would make the second
        // save see two.
        Recorder.Messages.clear();
        const int weekStart = Calendar()->StartOfWeek();
        bool pressedDuringMessage = false;
        // The hook looks at the face at the very moment of the message, which a check after the
        // release could not do.
        Recorder.OnMessage = [&](const QString&) { pressedDuringMessage = Image(c.face)->isHidden(); };

        Key(QEvent::KeyPress, c.key);
        EXPECT_TRUE(Image(c.face)->isHidden()) << "the pressed look while the key is down";
        Key(QEvent::KeyPress, c.key, true); // the key repeats while held: still one press
        EXPECT_TRUE(Recorder.Messages.isEmpty()) << "nothing happens before the key comes up";
        Key(QEvent::KeyRelease, c.key);
        EXPECT_FALSE(Image(c.face)->isHidden()) << "the face returns on release";
        if (std::string_view(c.button) == "saveknapp") {
            EXPECT_EQ(Recorder.Messages, QStringList{QStringLiteral("Settings saved")});
            EXPECT_TRUE(pressedDuringMessage) << "as with the mouse, the message comes before the face returns";
            EXPECT_TRUE(QFile::exists(QStringLiteral("mfpref.ini")));
        } else {
            // Had the repeated press counted as a second one, two toggles would have brought the
            // old start of week back.
            EXPECT_NE(Calendar()->StartOfWeek(), weekStart) << "one press, one toggle";
        }
        // The hook refers to locals of this loop pass, so it must be gone before they are.
        Recorder.OnMessage = nullptr;
    }
}

TEST_F(Keyboard, LeavingAPictureButtonWithTheKeyDownRunsNoCommand)
{
    ASSERT_TRUE(TabTo("changeknapp"));
    const int weekStart = Calendar()->StartOfWeek();
    Key(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_TRUE(Image("changeimg")->isHidden());
    Tab();
    EXPECT_NE(FocusName(), QStringLiteral("changeknapp"));
    EXPECT_FALSE(Image("changeimg")->isHidden()) << "the face returns";
    // Key sends to the present focus, so this release reaches the next control and not
    // changeknapp, where the press began.
    Key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(Calendar()->StartOfWeek(), weekStart);
}

TEST_F(Keyboard, TheFocusedPictureButtonAndListAreMarked)
{
    // The hit area lies over the face: with the focus it draws a dark dotted frame on the face.
    auto darkOnTheFrame = [this](const char* button) {
        TImage* hit = Image(button);
        const QImage shot = Form->grab(hit->geometry()).toImage();
        int dark = 0;
        for (int x = 3; x < shot.width() - 3; ++x)
            dark += qGray(shot.pixel(x, 2)) < 60;
        return dark;
    };
    ASSERT_TRUE(TabTo("saveknapp"));
    EXPECT_GE(darkOnTheFrame("saveknapp"), 30);
    EXPECT_LE(darkOnTheFrame("exitknapp"), 2) << "only the focused one";

    // A focused list is framed in the selection colour; the others are not.
    auto framed = [](TListBox* list) {
        const QImage shot = list->viewport()->grab().toImage();
        const QColor blue = list->palette().color(QPalette::Active, QPalette::Highlight);
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            count += shot.pixelColor(1, y) == blue;
        return count;
    };
    ASSERT_TRUE(TabTo("ListLat2"));
    EXPECT_GE(framed(List("ListLat2")), List("ListLat2")->viewport()->height() - 2);
    EXPECT_LT(framed(List("ListLong2")), 15) << "at most the selected row is blue";
}

TEST_F(Keyboard, AssistiveTechnologyReadsANameForEveryControl)
{
    struct Case {
        const char* control;
        const char* name;
        QAccessible::Role role;
    };
    // The minutes lists are hidden at the start but must have their names all the same, ready for
    // when they are shown.
    const Case cases[] = {
        {"ListBox1", "Year", QAccessible::List},
        {"ListBox2", "Month", QAccessible::List},
        {"ListBox3", "Time Zone", QAccessible::List},
        {"ListLat1", "Latitude, degrees", QAccessible::List},
        {"ListLat2", "Latitude, hundredths of a degree", QAccessible::List},
        {"Listlatdeg", "Latitude, minutes", QAccessible::List},
        {"ListLong1", "Longitude, degrees", QAccessible::List},
        {"ListLong2", "Longitude, hundredths of a degree", QAccessible::List},
        {"Listlongdeg", "Longitude, minutes", QAccessible::List},
        {"ZKCalendar", "Day", QAccessible::Table},
        {"hideknapp", "Hide", QAccessible::Button},
        {"exitknapp", "Exit", QAccessible::Button},
        {"saveknapp", "Save", QAccessible::Button},
        {"changeknapp", "Change start of week", QAccessible::Button},
        {"Check05", "+0.5h (+30 min)", QAccessible::CheckBox},
        {"CheckStart", "Start Program Minimized", QAccessible::CheckBox},
        {"RadioGroup10", "Decimal Degrees", QAccessible::RadioButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QWidget* control = Find<QWidget>(c.control);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name).toStdString(), c.name);
        EXPECT_EQ(face->role(), c.role);
    }
    // The press action of a picture button runs its command.
    QAccessibleActionInterface* save =
        QAccessible::queryAccessibleInterface(Image("saveknapp"))->actionInterface();
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // No key or focus is involved here, and the message must be there as soon as the call returns.
    save->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Recorder.Messages, QStringList{QStringLiteral("Settings saved")});
}

TEST_F(Keyboard, TheCalendarDescribesTheSelectedDate)
{
    ShowDate(2026, 3, 14);
    QAccessibleInterface* calendar = QAccessible::queryAccessibleInterface(Calendar());
    const QString described = calendar->text(QAccessible::Description);
    EXPECT_EQ(described, QStringLiteral("Saturday, March 14, 2026"));
    ClickDay(15);
    // The same interface is asked again, so the text must follow the selection. The earlier
    // description has no "15" in it, so a stale text fails.
    EXPECT_TRUE(calendar->text(QAccessible::Description).contains(QStringLiteral("15")));
    EXPECT_NE(calendar->text(QAccessible::Description), described);
}
