// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// An icon in the desktop's notification area, with hint and menu, and the means to hide the
// program's window into it and bring it back.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include <QMenu>
class QSystemTrayIcon;
class QWidget;
class TTrayHost;

// The icon is shown while IconVisible is on; an instance that is never made visible only holds its
// Icon for others to copy. Turning IconVisible off and on again within one handler re-adds the icon
// once, when control returns to the event loop. A left or right click on the shown icon opens
// PopupMenu at the pointer (the left one only with LeftPopup on; see MenuAtPointer). The icon goes when the object goes.
// The icon is registered only while the desktop has a notification area, and anew with each host
// that comes, so a panel that starts late or restarts still shows it.
class TTrayIcon : public QObject {
    Q_OBJECT
public:
    // owner: the window that HideApplication and RestoreApplication act on.
    // host: the notification area to follow; the desktop's own when null.
    explicit TTrayIcon(QWidget* owner, TTrayHost* host = nullptr);
    ~TTrayIcon() override;

    bool IconVisible() const { return FIconVisible; }
    void SetIconVisible(bool value);

    const QIcon& Icon() const;
    void SetIcon(const QIcon& icon);
    // The icon from a file or resource, or from a loader, read when it is first needed.
    void SetIconFile(const QString& fileName);
    void SetIconLoader(std::function<QIcon()> loader);

    const QString& Hint() const { return FHint; }
    void SetHint(const QString& text);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    // The hover text the shown icon carries: the hint when ShowHint is on, otherwise none.
    QString ToolTip() const;

    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* menu);
    bool LeftPopup() const { return FLeftPopup; }
    void SetLeftPopup(bool value) { FLeftPopup = value; }
    // Whether a menu can open at the pointer by itself. On Wayland it cannot: a popup needs a
    // window of the program under it that has just had the user's input, and a menu without one
    // becomes an ordinary window. There the left click runs LeftAction instead (the right click
    // gets the notification area's own rendering of the menu).
    bool MenuAtPointer() const { return FMenuAtPointer; }
    void SetMenuAtPointer(bool value) { FMenuAtPointer = value; }
    QAction* LeftAction() const { return FLeftAction; }
    void SetLeftAction(QAction* action) { FLeftAction = action; }

    // Hides the owner's window; RestoreApplication shows it again in its normal state, raised.
    void HideApplication();
    void RestoreApplication();

    // Whether the desktop offers a notification area now (stock GNOME has none; a panel may come
    // late or go).
    static bool Available();

    // The system icon while one exists (the icon has been shown at least once), for tests and tools.
    QSystemTrayIcon* SystemIcon() const { return FSystemIcon.get(); }

private:
    void ApplyVisibility();
    void HostChanged();
    TTrayHost* Host();
    void Activated(int reason);

    QWidget* FOwner;
    QPointer<TTrayHost> FHost;
    bool FFollowingHost = false;
    std::unique_ptr<QSystemTrayIcon> FSystemIcon;
    QPointer<QMenu> FPopupMenu;
    QPointer<QAction> FLeftAction;
    mutable QIcon FIcon;
    mutable std::function<QIcon()> FIconLoader;
    QString FHint;
    bool FShowHint = false;
    bool FLeftPopup = false;
    bool FMenuAtPointer = true;
    bool FIconVisible = false;
    bool FApplyPending = false;
};
