// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TTrayIcon.h"

#include "FreedMemory.h"
#include "TTrayHost.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

TTrayIcon::TTrayIcon(QWidget* owner, TTrayHost* host)
    : QObject(owner)
    , FOwner(owner)
    , FHost(host)
    , FMenuAtPointer(!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
{
}

TTrayIcon::~TTrayIcon() = default;

bool TTrayIcon::Available()
{
    // Never Qt's own check: it fixes for good whether icons go over D-Bus, on what it sees at the
    // first question, which at login may be before the panel is up.
    return TTrayHost::Shared()->Present();
}

TTrayHost* TTrayIcon::Host()
{
    if (!FHost)
        FHost = TTrayHost::Shared();
    return FHost;
}

void TTrayIcon::HostChanged()
{
    // Whatever the old host knew of the icon is gone with it; register anew with the new one.
    FSystemIcon.reset();
    if (FIconVisible && !FApplyPending)
        ApplyVisibility();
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
    TTrayHost* host = Host();
    if (!FFollowingHost) {
        FFollowingHost = true;
        connect(host, &TTrayHost::Changed, this, [this] { HostChanged(); });
    }
    if (!host->Present())
        return; // registered when a host comes
    if (!FSystemIcon) {
        // Qt picks the icon's kind as it is made, for good: not before the bus has answered what
        // changed last (the host's Changed follows that answer).
        if (!host->CommitToCurrentKind())
            return;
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
    if (reason != QSystemTrayIcon::Trigger || !FLeftPopup || !FPopupMenu)
        return;
    if (FMenuAtPointer)
        FPopupMenu->popup(QCursor::pos());
    else if (FLeftAction)
        FLeftAction->trigger();
}

void TTrayIcon::HideApplication()
{
    if (FOwner)
        FOwner->window()->hide();
    // Once the hidden window has let go of what it drew (after this event), its freed memory goes
    // back: the program may now sit in the notification area for hours.
    QTimer::singleShot(0, [] { ReturnFreedMemory(); });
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
