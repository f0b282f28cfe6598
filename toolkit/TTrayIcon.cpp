// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TTrayIcon.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

TTrayIcon::TTrayIcon(QWidget* owner)
    : QObject(owner)
    , FOwner(owner)
{
}

TTrayIcon::~TTrayIcon() = default;

bool TTrayIcon::Available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::SetIconVisible(bool value)
{
    if (value == FIconVisible)
        return;
    FIconVisible = value;
    if (!value && FSystemIcon && !FApplyPending) {
        // Removal may be the last thing before the program ends; do it at once, and let a
        // re-add that follows in the same handler come in one go.
        FSystemIcon->hide();
        return;
    }
    if (!FApplyPending) {
        FApplyPending = true;
        QTimer::singleShot(0, this, [this] { ApplyVisibility(); });
    }
}

void TTrayIcon::ApplyVisibility()
{
    FApplyPending = false;
    if (!FIconVisible) {
        if (FSystemIcon)
            FSystemIcon->hide();
        return;
    }
    if (!FSystemIcon) {
        FSystemIcon = std::make_unique<QSystemTrayIcon>();
        FSystemIcon->setContextMenu(FPopupMenu);
        connect(FSystemIcon.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
    }
    FSystemIcon->setIcon(Icon());
    FSystemIcon->setToolTip(ToolTip());
    if (FSystemIcon->isVisible())
        FSystemIcon->hide();
    FSystemIcon->show();
}

const QIcon& TTrayIcon::Icon() const
{
    if (FIconLoader) {
        FIcon = FIconLoader();
        FIconLoader = nullptr;
    }
    return FIcon;
}

void TTrayIcon::SetIcon(const QIcon& icon)
{
    FIconLoader = nullptr;
    FIcon = icon;
}

void TTrayIcon::SetIconFile(const QString& fileName)
{
    SetIconLoader([fileName] { return QIcon(fileName); });
}

void TTrayIcon::SetIconLoader(std::function<QIcon()> loader)
{
    FIcon = QIcon();
    FIconLoader = std::move(loader);
}

void TTrayIcon::SetHint(const QString& text)
{
    FHint = text;
    if (FSystemIcon)
        FSystemIcon->setToolTip(ToolTip());
}

void TTrayIcon::SetShowHint(bool value)
{
    FShowHint = value;
    if (FSystemIcon)
        FSystemIcon->setToolTip(ToolTip());
}

QString TTrayIcon::ToolTip() const
{
    return FShowHint ? FHint : QString();
}

void TTrayIcon::SetPopupMenu(QMenu* menu)
{
    FPopupMenu = menu;
    if (FSystemIcon)
        FSystemIcon->setContextMenu(menu);
}

void TTrayIcon::Activated(int reason)
{
    // The right button opens the context menu by itself; the left one arrives as Trigger.
    if (reason == QSystemTrayIcon::Trigger && FLeftPopup && FPopupMenu)
        FPopupMenu->popup(QCursor::pos());
}

void TTrayIcon::HideApplication()
{
    if (FOwner)
        FOwner->window()->hide();
}

void TTrayIcon::RestoreApplication()
{
    if (!FOwner)
        return;
    QWidget* window = FOwner->window();
    window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    window->show();
    window->raise();
    window->activateWindow();
}
