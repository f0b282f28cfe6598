// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A single-selection list whose selection set from code runs no handler.
#pragma once

#include <QListView>
#include <QStringList>

#include <functional>

class TListRows;

// OnClick runs when the user changes the selection, with the pointer or the keyboard; SetItemIndex
// never runs it. A list without a selection stays without one when it gets the focus, and the user
// cannot take the selection away once there is one. Rows have a fixed height (13 pixels unless set).
// While it has the keyboard focus a list is framed in the selection colour, two pixels wide.
// A list that gets the focus tells assistive technology its current row as the focused one, so
// that a screen reader speaks the row and not only the list.
//
// The rows are the texts themselves, kept as one string list: a list of a thousand years costs
// no object per row.
class TListBox : public QListView {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

    // The selected row, -1 when none.
    int ItemIndex() const;
    // Selects the row and scrolls it into view; an index outside the list leaves none selected.
    void SetItemIndex(int index);

    int Count() const;
    QString Item(int index) const;
    void SetItems(const QStringList& items);

    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int pixels);

    // A row as the view knows it, and the queries that take one, under the names of Qt's list of
    // items: item(row) is invalid outside the list.
    QModelIndex item(int row) const;
    int count() const { return Count(); }
    int row(const QModelIndex& item) const { return item.isValid() ? item.row() : -1; }
    int currentRow() const { return row(currentIndex()); }
    QRect visualItemRect(const QModelIndex& item) const { return visualRect(item); }
    void scrollToItem(const QModelIndex& item, ScrollHint hint = EnsureVisible) { scrollTo(item, hint); }
    QModelIndexList findItems(const QString& text, Qt::MatchFlags flags) const;

    std::function<void(QObject* Sender)> OnClick;

protected:
    virtual void DoClick();

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void verticalScrollbarValueChanged(int value) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void UserSelectionChanged();
    void TellCurrentRow();

    TListRows* FRows;
    int FItemHeight = 13;
    int FSettingFromCode = 0;
};
