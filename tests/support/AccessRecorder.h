// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader would hear, recorded in an offscreen test: while a recorder lives,
// accessibility is on and every event Qt would hand to the platform's bridge is kept, with the
// name and state of the object it is about as they were at that moment. Qt turns accessibility
// on only through the platform's own switch (a screen reader's bus on X11), which has no public
// call; Qt's own tests throw it the same way. Link Qt6::GuiPrivate. Focus() puts a widget's
// window in front and gives the widget the keyboard focus, as a user's Tab does, then lets the
// queued work of the focus change run.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <string>
#include <vector>

struct TAccessEvent {
    QAccessible::Event Type;
    QAccessible::Role Role;
    std::string Name;
    bool Focused;
    bool Selected;
};

class TAccessRecorder {
public:
    TAccessRecorder()
    {
        Active() = this;
        QAccessible::installUpdateHandler(&TAccessRecorder::Record);
        SetActive(true);
    }
    ~TAccessRecorder()
    {
        QAccessible::installUpdateHandler(nullptr);
        SetActive(false);
        Active() = nullptr;
    }
    TAccessRecorder(const TAccessRecorder&) = delete;
    TAccessRecorder& operator=(const TAccessRecorder&) = delete;

    // The names of the focus events kept so far, in order.
    std::vector<std::string> Focused() const { return Names(QAccessible::Focus); }
    std::vector<std::string> Names(QAccessible::Event Type) const
    {
        std::vector<std::string> Result;
        for (const TAccessEvent& E : Events)
            if (E.Type == Type)
                Result.push_back(E.Name);
        return Result;
    }
    // The last event of a kind; a null record (Type InvalidEvent) when there is none.
    TAccessEvent Last(QAccessible::Event Type) const
    {
        for (auto E = Events.rbegin(); E != Events.rend(); ++E)
            if (E->Type == Type)
                return *E;
        return {QAccessible::InvalidEvent, QAccessible::NoRole, {}, false, false};
    }
    // Lets queued calls run; events they send are kept.
    static void Settle()
    {
        for (int I = 0; I < 3; ++I)
            QApplication::processEvents();
    }
    static void Focus(QWidget* Target, Qt::FocusReason Reason = Qt::TabFocusReason)
    {
        QWidget* Window = Target->window();
        Window->show();
        Window->activateWindow();
        QApplication::setActiveWindow(Window);
        Target->setFocus(Reason);
        Settle();
    }

    std::vector<TAccessEvent> Events;

private:
    static void SetActive(bool On)
    {
        if (QPlatformAccessibility* Platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            Platform->setActive(On);
    }
    static TAccessRecorder*& Active()
    {
        static TAccessRecorder* Recorder = nullptr;
        return Recorder;
    }
    static void Record(QAccessibleEvent* Event)
    {
        TAccessRecorder* Recorder = Active();
        QAccessibleInterface* Face = Event->accessibleInterface();
        if (!Recorder || !Face)
            return;
        const QAccessible::State State = Face->state();
        Recorder->Events.push_back({Event->type(), Face->role(), Face->text(QAccessible::Name).toStdString(),
                                    bool(State.focused), bool(State.selected)});
    }
};
