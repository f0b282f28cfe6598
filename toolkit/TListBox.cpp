// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TListBox.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QPainter>
#include <QStyledItemDelegate>

// The rows of a list: their texts, read-only, each with the flags a list row of Qt's item list has
// (so that assistive technology reads them alike).
class TListRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const QStringList& Texts() const { return FTexts; }
    void SetTexts(const QStringList& texts)
    {
        beginResetModel();
        FTexts = texts;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(FTexts.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= FTexts.size())
            return QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return FTexts.at(index.row());
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    }

private:
    QStringList FTexts;
};

namespace {

// Every row the same height, whatever the font says.
class TFixedRowDelegate : public QStyledItemDelegate {
public:
    TFixedRowDelegate(const TListBox* list)
        : QStyledItemDelegate(const_cast<TListBox*>(list))
        , FList(list)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(FList->ItemHeight());
        return size;
    }

private:
    const TListBox* FList;
};

} // namespace

TListBox::TListBox(QWidget* parent)
    : QListView(parent)
    , FRows(new TListRows(this))
{
    setModel(FRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new TFixedRowDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setTextElideMode(Qt::ElideNone);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TListBox::UserSelectionChanged);
}

int TListBox::ItemIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListBox::SetItemIndex(int index)
{
    ++FSettingFromCode;
    if (index < 0 || index >= Count()) {
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        const QModelIndex row = item(index);
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        // A hidden list scrolls to its current row when it is shown (Qt does that by itself);
        // scrolling it now would cost a round trip to the display for every step.
        if (isVisible())
            scrollTo(row, QAbstractItemView::EnsureVisible);
    }
    --FSettingFromCode;
}

int TListBox::Count() const
{
    return static_cast<int>(FRows->Texts().size());
}

QString TListBox::Item(int index) const
{
    return index >= 0 && index < Count() ? FRows->Texts().at(index) : QString();
}

void TListBox::SetItems(const QStringList& items)
{
    ++FSettingFromCode;
    FRows->SetTexts(items);
    --FSettingFromCode;
}

QModelIndex TListBox::item(int row) const
{
    return FRows->index(row, 0);
}

QModelIndexList TListBox::findItems(const QString& text, Qt::MatchFlags flags) const
{
    return FRows->match(FRows->index(0, 0), Qt::DisplayRole, text, -1, flags);
}

void TListBox::SetItemHeight(int pixels)
{
    if (pixels < 1 || pixels == FItemHeight)
        return;
    FItemHeight = pixels;
    doItemsLayout();
}

void TListBox::UserSelectionChanged()
{
    if (FSettingFromCode == 0 && ItemIndex() >= 0)
        DoClick();
}

void TListBox::DoClick()
{
    if (OnClick)
        OnClick(this);
}

void TListBox::focusInEvent(QFocusEvent* event)
{
    // Qt makes the first row current when a list without one gets the focus; that is no choice
    // of the user's, so it must neither select a row nor count as a click.
    const bool hadCurrent = currentIndex().isValid();
    ++FSettingFromCode;
    QListView::focusInEvent(event);
    if (!hadCurrent && ItemIndex() < 0)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    --FSettingFromCode;
    viewport()->update(); // the focus frame
    // Qt tells of the row only when the current row changes, and tells of the list itself after
    // this handler: the row follows once the focus has settled.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, [this] { TellCurrentRow(); }, Qt::QueuedConnection);
}

void TListBox::TellCurrentRow()
{
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(current.row());
    QAccessible::updateAccessibility(&focus);
}

void TListBox::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

void TListBox::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (!hasFocus())
        return;
    // Qt's own mark of the focus, a dotted line inside the selected row, is hard to see on the
    // blue; a frame round the rows says which list the keys go to.
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
}

void TListBox::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // Scrolling moves the pixels drawn so far, the frame among them: draw it afresh.
    if (hasFocus())
        viewport()->update();
}

void TListBox::verticalScrollbarValueChanged(int value)
{
    // After every scroll Qt asks the display where the pointer is, to find the row under it. Only a
    // list the pointer is over can have one; for the others (every list scrolls to its row when the
    // window is first shown) the round trip would be spent for nothing.
    if (underMouse())
        QListView::verticalScrollbarValueChanged(value);
}

QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const
{
    QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    // Ctrl+click would take the selection away; a pick always selects the row picked.
    if (index.isValid() && (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        flags = QItemSelectionModel::ClearAndSelect;
    return flags;
}
