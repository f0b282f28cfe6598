// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TMessageBox.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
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

void TMessageBox::ShowMessage(const QString& text)
{
    QWidget* parent = FParent && FParent->isVisible() ? FParent : nullptr;
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    TShowHook hook(OnPrepare);
    if (OnPrepare)
        box.installEventFilter(&hook);
    box.exec();
}
