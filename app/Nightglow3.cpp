// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: the application, its window and the event loop.
#include "TSingleInstance.h"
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
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nightglow"));
    // The title of the window and of every message box.
    QApplication::setApplicationDisplayName(QString::fromLatin1(TForm1::ProgramTitle));
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    // The program ends when its window closes, not when the last visible window goes: it lives on
    // hidden in the notification area, and a message box shown before the window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One window per settings file: a second start in the same folder brings the running window
    // forward instead of writing the same file from two copies.
    TSingleInstance instance(TSingleInstance::UserFolderKey(QDir::currentPath()));
    if (!instance.Claim()) {
        if (instance.ActivateRunning())
            return 0;
        qWarning("Nightglow runs in this folder already but does not answer");
        return 1;
    }

    TForm1 form;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = form.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form.move(frame.topLeft());
    }
    form.show();
    instance.SetOnActivate([&form] { form.BringForward(); });
    return QApplication::exec();
}
