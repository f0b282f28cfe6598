// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Picture buttons: Hide, Exit, Save and Change start of week, and the start of the week.
#include "nightglow3Unit.h"

#include "TImage.h"
#include "TTimer.h"
#include "ZKCal.h"

const std::array<TForm1::TPictureButton, TForm1::PictureButtonCount> TForm1::PictureButtons{{
    {"hide", QRect(683, 19, 50, 20), "Hide", &TForm1::hideimg, &TForm1::hideimg2, &TForm1::hideknapp,
     &TForm1::Button2Click, true,
     &TForm1::hideknappClick, &TForm1::hideknappMouseDown, &TForm1::hideknappMouseUp, &TForm1::hideknappMouseMove},
    {"exit", QRect(741, 19, 50, 20), "Exit", &TForm1::exitimg, &TForm1::exitimg2, &TForm1::exitknapp,
     &TForm1::Button3Click, false,
     &TForm1::exitknappClick, &TForm1::exitknappMouseDown, &TForm1::exitknappMouseUp, &TForm1::exitknappMouseMove},
    {"save", QRect(683, 48, 108, 20), "Save", &TForm1::saveimg, &TForm1::saveimg2, &TForm1::saveknapp,
     &TForm1::ButtonSparaClick, false,
     &TForm1::saveknappClick, &TForm1::saveknappMouseDown, &TForm1::saveknappMouseUp, &TForm1::saveknappMouseMove},
    {"change", QRect(683, 77, 108, 20), "Change start of week", &TForm1::changeimg, &TForm1::changeimg2,
     &TForm1::changeknapp, &TForm1::ButtonweekClick, false,
     &TForm1::changeknappClick, &TForm1::changeknappMouseDown, &TForm1::changeknappMouseUp, &TForm1::changeknappMouseMove},
}};

void TForm1::PictureButtonClick(int button, QObject* Sender)
{
    (this->*PictureButtons[static_cast<std::size_t>(button)].Action)(Sender);
}

void TForm1::PictureButtonDown(int button)
{
    const TPictureButton& b = PictureButtons[static_cast<std::size_t>(button)];
    if (b.PressHidesHighlight)
        (this->*b.Highlight)->hide();
    (this->*b.Face)->hide();
}

void TForm1::PictureButtonUp(int button)
{
    (this->*PictureButtons[static_cast<std::size_t>(button)].Face)->show();
}

// The highlighted face shows over the normal one only while the normal face is there (not while
// the button is held down). Timer5, which takes the faces away, runs only while one may be shown:
// a tick with nothing to clear would wake the program five times a second for nothing. Enabling it
// while it runs keeps its period, so a face still goes within 200 ms of the last movement.
void TForm1::PictureButtonMove(int button)
{
    const TPictureButton& b = PictureButtons[static_cast<std::size_t>(button)];
    if ((this->*b.Face)->isHidden())
        return;
    (this->*b.Highlight)->show();
    Timer5->SetEnabled(true);
}

// The handlers ConnectHandlers gives each button's hit area; the marks Image30 and Image33 run the
// change button's click, press and release, without the pointer movement.
void TForm1::hideknappClick(QObject* Sender) { PictureButtonClick(HideButton, Sender); }
void TForm1::hideknappMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { PictureButtonDown(HideButton); }
void TForm1::hideknappMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { PictureButtonUp(HideButton); }
void TForm1::hideknappMouseMove(QObject*, Qt::KeyboardModifiers, int, int) { PictureButtonMove(HideButton); }
void TForm1::exitknappClick(QObject* Sender) { PictureButtonClick(ExitButton, Sender); }
void TForm1::exitknappMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { PictureButtonDown(ExitButton); }
void TForm1::exitknappMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { PictureButtonUp(ExitButton); }
void TForm1::exitknappMouseMove(QObject*, Qt::KeyboardModifiers, int, int) { PictureButtonMove(ExitButton); }
void TForm1::saveknappClick(QObject* Sender) { PictureButtonClick(SaveButton, Sender); }
void TForm1::saveknappMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { PictureButtonDown(SaveButton); }
void TForm1::saveknappMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { PictureButtonUp(SaveButton); }
void TForm1::saveknappMouseMove(QObject*, Qt::KeyboardModifiers, int, int) { PictureButtonMove(SaveButton); }
void TForm1::changeknappClick(QObject* Sender) { PictureButtonClick(ChangeButton, Sender); }
void TForm1::changeknappMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { PictureButtonDown(ChangeButton); }
void TForm1::changeknappMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { PictureButtonUp(ChangeButton); }
void TForm1::changeknappMouseMove(QObject*, Qt::KeyboardModifiers, int, int) { PictureButtonMove(ChangeButton); }

void TForm1::Timer5Timer(QObject*)
{
    for (const TPictureButton& b : PictureButtons)
        (this->*b.Highlight)->hide();
    // Nothing is highlighted any more; the next movement over a button starts the timer again.
    Timer5->SetEnabled(false);
}

void TForm1::ButtonweekClick(QObject*)
{
    if (ZKCalendar->StartOfWeek() == dowMonday) {
        ZKCalendar->SetStartOfWeek(dowSunday);
        Memospara.SetLine(TMainSettings::WeekStart, "0");
    } else {
        ZKCalendar->SetStartOfWeek(dowMonday);
        Memospara.SetLine(TMainSettings::WeekStart, "1");
    }
}
