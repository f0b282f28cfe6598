// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture buttons Hide, Exit, Save and Change start of week, and the start of the week.
#include "nightglow3Unit.h"

#include "TImage.h"
#include "TTimer.h"
#include "ZKCal.h"

namespace {

} // namespace

// The highlighted face shows over the normal one only while the normal face is there (not while
// the button is held down). Timer5, which takes the faces away, runs only while one may be shown:
// a tick with nothing to clear would wake the program five times a second for nothing. Enabling it
// while it runs keeps its period, so a face still goes within 200 ms of the last movement.
void TForm1::Highlight(TImage* normal, TImage* highlighted)
{
    if (normal->isHidden())
        return;
    highlighted->show();
    Timer5->SetEnabled(true);
}

void TForm1::hideknappClick(QObject* Sender)
{
    Button2Click(Sender);
}

void TForm1::hideknappMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    hideimg2->hide();
    hideimg->hide();
}

void TForm1::hideknappMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    hideimg->show();
}

void TForm1::hideknappMouseMove(QObject*, Qt::KeyboardModifiers, int, int)
{
    Highlight(hideimg, hideimg2);
}

void TForm1::exitknappClick(QObject* Sender)
{
    Button3Click(Sender);
}

void TForm1::exitknappMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    exitimg->hide();
}

void TForm1::exitknappMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    exitimg->show();
}

void TForm1::exitknappMouseMove(QObject*, Qt::KeyboardModifiers, int, int)
{
    Highlight(exitimg, exitimg2);
}

void TForm1::saveknappClick(QObject* Sender)
{
    ButtonSparaClick(Sender);
}

void TForm1::saveknappMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    saveimg->hide();
}

void TForm1::saveknappMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    saveimg->show();
}

void TForm1::saveknappMouseMove(QObject*, Qt::KeyboardModifiers, int, int)
{
    Highlight(saveimg, saveimg2);
}

// Also the click, press and release of the two marks Image30 and Image33.
void TForm1::changeknappClick(QObject* Sender)
{
    ButtonweekClick(Sender);
}

void TForm1::changeknappMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    changeimg->hide();
}

void TForm1::changeknappMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    changeimg->show();
}

void TForm1::changeknappMouseMove(QObject*, Qt::KeyboardModifiers, int, int)
{
    Highlight(changeimg, changeimg2);
}

void TForm1::Timer5Timer(QObject*)
{
    hideimg2->hide();
    exitimg2->hide();
    saveimg2->hide();
    changeimg2->hide();
    // Nothing is highlighted any more; the next movement over a button starts the timer again.
    Timer5->SetEnabled(false);
}

void TForm1::ButtonweekClick(QObject*)
{
    if (!ZKCalendar)
        return;
    if (ZKCalendar->StartOfWeek() == dowMonday) {
        ZKCalendar->SetStartOfWeek(dowSunday);
        Memospara.SetLine(TMainSettings::WeekStart, "0");
    } else {
        ZKCalendar->SetStartOfWeek(dowMonday);
        Memospara.SetLine(TMainSettings::WeekStart, "1");
    }
}
