// Shows either the program's window (as the program does it) or a bare Qt window, and prints the
// wall-clock time of the end of the window's first paint, so that a launcher that noted the time
// before starting the process can tell the time from process start to the first painted window.
// usage: bench_first_paint nightglow|bare [seconds to stay]   (prints "painted <ns since epoch>")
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
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!FSeen && event->type() == QEvent::Paint) {
            FSeen = true;
            QTimer::singleShot(0, [] {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::printf("painted %lld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stdout);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool FSeen = false;
};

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
    QApplication application(argc, argv);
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
    window->installEventFilter(&watcher);
    Centre(*window);
    window->show();
    QTimer::singleShot(stay * 1000, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
