// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: the application, its window and the event loop.
#include "NightglowIdentity.h"
#include "TSingleInstance.h"
#include "WaylandTitleBar.h"
#include "nightglow3Unit.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

#include <csignal>

int main(int argc, char** argv)
{
    // A write past a file-size limit (ulimit -f) must come back as a short write, which Save
    // reports and survives, instead of ending the program with the user's unsaved choices.
    std::signal(SIGXFSZ, SIG_IGN);
    // A caller that hangs up before its answer must not end the window with it.
    std::signal(SIGPIPE, SIG_IGN);
    // Where the Wayland compositor would leave the title bar to Qt, whose own offers maximize on
    // this fixed window, the window runs on the X server beside it, framed by the window manager.
    WaylandTitleBar::ChoosePlatform(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nightglow"));
    // Wayland shells find the desktop entry, its name and icon by the window's app_id, which Qt
    // takes from this; X11 has the window's class for it (StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral(NIGHTGLOW_APP_ID));
    // The title of the window and of every message box.
    QApplication::setApplicationDisplayName(QString::fromLatin1(TForm1::ProgramTitle));
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    // The program ends when its window closes, not when the last visible window goes: it lives on
    // hidden in the notification area, and a message box shown before the window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One window per settings file: a second start in the same folder brings the running window
    // forward instead of writing the same file from two copies. The first copy answers from here
    // on: while the window is being made (and shows a message box), a second start raises the box,
    // and the window comes forward once it is there.
    // Where the copies meet depends on the user and the folder alone, not on this start's
    // environment. A start that meets a copy as it exits becomes the window itself.
    const QString settingsFolder = QDir::currentPath();
    TSingleInstance instance(TSingleInstance::UserFolderKey(settingsFolder), TSingleInstance::UserPlaces(),
                             settingsFolder);
    if (!instance.Claim()) {
        switch (instance.ActivateOrClaim(TSingleInstance::TokenFromEnvironment())) {
        case TSingleInstance::anRaised:
            return 0;
        case TSingleInstance::anNoAnswer:
            qWarning("Nightglow runs in this folder already but does not answer");
            return 1;
        case TSingleInstance::anClaimed:
            break;
        }
    }

    // Until the window is up, a later start brings forward what there is: a message box of the
    // start-up, which holds the program while it is open.
    TForm1* running = nullptr;
    instance.SetOnActivate([&running](const QByteArray& token) {
        if (running)
            running->BringForward(token);
        else
            TForm1::BringMessageForward();
    });
    TForm1 form;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = form.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form.move(frame.topLeft());
    }
    form.show();
    running = &form;
    return QApplication::exec();
}
