// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSpacerItem>
#include <QWidget>

namespace {

// Runs a function on the box when it is shown: its native window exists then, made the usual way.
class TShowHook : public QObject {
public:
    TShowHook(std::function<void(QWidget*)> hook)
        : FHook(std::move(hook))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && FHook)
            FHook(static_cast<QWidget*>(watched));
        return false;
    }

private:
    std::function<void(QWidget*)> FHook;
};

} // namespace

int TMessageBox::MinimumWidth(const QString& title)
{
    // Window managers write titles in a bold face a little larger than the application's, and
    // put the window's icon and up to three buttons beside it.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    return QFontMetrics(titleFont).horizontalAdvance(title) + 4 * 24 + 32;
}

void TMessageBox::ShowMessage(const QString& text)
{
    QWidget* parent = FParent && FParent->isVisible() ? FParent : nullptr;
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // A box as narrow as its short text leaves its title bar too short for the title. The box
    // sizes itself from its layout, so the width goes there, as a row of its own.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(MinimumWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    TShowHook hook(OnPrepare);
    if (OnPrepare)
        box.installEventFilter(&hook);
    box.exec();
}
