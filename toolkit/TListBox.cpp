// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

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
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new TFixedRowDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setTextElideMode(Qt::ElideNone);
    connect(this, &QListWidget::itemSelectionChanged, this, &TListBox::UserSelectionChanged);
}

int TListBox::ItemIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListBox::SetItemIndex(int index)
{
    ++FSettingFromCode;
    if (index < 0 || index >= count()) {
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        // A hidden list scrolls to its current row when it is shown (Qt does that by itself);
        // scrolling it now would cost a round trip to the display for every step.
        if (isVisible())
            scrollToItem(item(index), QAbstractItemView::EnsureVisible);
    }
    --FSettingFromCode;
}

QString TListBox::Item(int index) const
{
    const QListWidgetItem* row = item(index);
    return row ? row->text() : QString();
}

void TListBox::SetItems(const QStringList& items)
{
    ++FSettingFromCode;
    clear();
    addItems(items);
    --FSettingFromCode;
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
    QListWidget::focusInEvent(event);
    if (!hadCurrent && ItemIndex() < 0)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    --FSettingFromCode;
    viewport()->update(); // the focus frame
}

void TListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

void TListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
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
    QListWidget::scrollContentsBy(dx, dy);
    // Scrolling moves the pixels drawn so far, the frame among them: draw it afresh.
    if (hasFocus())
        viewport()->update();
}

QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const
{
    QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    // Ctrl+click would take the selection away; a pick always selects the row picked.
    if (index.isValid() && (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        flags = QItemSelectionModel::ClearAndSelect;
    return flags;
}
