// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the start-up and idle measurements: the least Qt Widgets program with a window
// of the same size, fixed, in the same style as the program's, that paints a plain background and
// does nothing else.
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

class TBareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 64));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program's own choice of style, made the same way.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    TBareWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.setFixedSize(800, 480);
    window.show();
    return app.exec();
}
