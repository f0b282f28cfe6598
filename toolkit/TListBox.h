// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A single-selection list whose selection set from code runs no handler.
#pragma once

#include <QListWidget>
#include <QStringList>

#include <functional>

// OnClick runs when the user changes the selection, with the pointer or the keyboard; SetItemIndex
// never runs it. A list without a selection stays without one when it gets the focus, and the user
// cannot take the selection away once there is one. Rows have a fixed height (13 pixels unless set).
// While it has the keyboard focus a list is framed in the selection colour, two pixels wide.
class TListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

    // The selected row, -1 when none.
    int ItemIndex() const;
    // Selects the row and scrolls it into view; an index outside the list leaves none selected.
    void SetItemIndex(int index);

    int Count() const { return count(); }
    QString Item(int index) const;
    void SetItems(const QStringList& items);

    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int pixels);

    std::function<void(QObject* Sender)> OnClick;

protected:
    virtual void DoClick();

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void UserSelectionChanged();

    int FItemHeight = 13;
    int FSettingFromCode = 0;
};
