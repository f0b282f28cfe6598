// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Shows either the program's window (as the program does it) or a bare Qt window, and prints the
// wall-clock time of the end of the window's first paint, so that a launcher that noted the time
// before starting the process can tell the time from process start to the first painted window.
// usage: bench_first_paint nightglow|bare [seconds to stay]
// prints "entered", "application", "built" and "painted", each with nanoseconds since the epoch
#include "nightglow3Unit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Notes the first paint of the watched window and reports once it has been handed to the screen.
long long NowNs();

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!FSeen && event->type() == QEvent::Paint) {
            FSeen = true;
            QTimer::singleShot(0, [] {
                std::printf("painted %lld\n", NowNs());
                std::fflush(stdout);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool FSeen = false;
};

long long NowNs()
{
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

void Centre(QWidget& window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::printf("entered %lld\n", NowNs());
    QApplication application(argc, argv);
    std::printf("application %lld\n", NowNs());
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    const int stay = argc > 2 ? std::atoi(argv[2]) : 2;
    FirstPaint watcher;
    std::unique_ptr<QWidget> window;
    if (bare) {
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Bare window"));
        window->resize(800, 480);
    } else {
        // As the program's entry does it.
        QApplication::setApplicationName(QStringLiteral("Nightglow"));
        QApplication::setApplicationDisplayName(QString::fromLatin1(TForm1::ProgramTitle));
        if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(style);
        QApplication::setQuitOnLastWindowClosed(false);
        window = std::make_unique<TForm1>();
    }
    std::printf("built %lld\n", NowNs());
    window->installEventFilter(&watcher);
    Centre(*window);
    window->show();
    QTimer::singleShot(stay * 1000, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
