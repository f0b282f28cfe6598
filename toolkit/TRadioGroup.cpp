// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TRadioGroup.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QPainter>
#include <QRadioButton>

// Keeps one radio button per item in an exclusive button group, whose ids are the item indexes.
// Each toggle arrives in ButtonToggled, which records the chosen index and passes a user's choice
// on to DoClick. SetItems and SetItemIndex raise FSettingFromCode around their changes, so the
// same signal then updates the index without running OnClick. New items and every resize lead to
// ArrangeButtons.
TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent)
    , FGroup(new QButtonGroup(this))
{
    FGroup->setExclusive(true);
    connect(FGroup, &QButtonGroup::idToggled, this, &TRadioGroup::ButtonToggled);
}

void TRadioGroup::SetItems(const QStringList& items)
{
    ++FSettingFromCode;
    for (QRadioButton* button : FButtons) {
        FGroup->removeButton(button);
        delete button;
    }
    FButtons.clear();
    FItemIndex = -1;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(objectName() + QString::number(i));
        FGroup->addButton(button, i);
        FButtons.push_back(button);
        button->show();
    }
    --FSettingFromCode;
    ArrangeButtons();
}

QRadioButton* TRadioGroup::Button(int index) const
{
    return index >= 0 && index < FButtons.size() ? FButtons[index] : nullptr;
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index < -1 || index >= FButtons.size() || index == FItemIndex)
        return;
    ++FSettingFromCode;
    if (index < 0) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // the moment. FItemIndex is a valid index here: -1 equal to it has already returned above.
        FGroup->setExclusive(false);
        FButtons[FItemIndex]->setChecked(false);
        FGroup->setExclusive(true);
    } else {
        FButtons[index]->setChecked(true);
    }
    // Needed when clearing, since ButtonToggled ignores the unchecking.
    FItemIndex = index;
    --FSettingFromCode;
}

void TRadioGroup::ButtonToggled(int id, bool checked)
{
    // A change of choice toggles two buttons; only the newly checked one counts, so OnClick runs
    // once.
    if (!checked)
        return;
    FItemIndex = id;
    if (FSettingFromCode == 0)
        DoClick();
}

void TRadioGroup::DoClick()
{
    if (OnClick)
        OnClick(this);
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    ArrangeButtons();
}

void TRadioGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int middle = metrics.height() / 2;
    // Two pixels short each way: the outline drawn one pixel right and down then still ends on the
    // last column and row.
    const QRect frame(0, middle, width() - 2, height() - middle - 2);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    const QString caption = title();
    if (caption.isEmpty())
        return;
    const QRect text(8, 0, metrics.horizontalAdvance(caption) + 2, metrics.height());
    // Blanks the frame's top edge behind the caption.
    painter.fillRect(text, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

void TRadioGroup::ArrangeButtons()
{
    if (FButtons.isEmpty())
        return;
    const int top = QFontMetrics(font()).height() + 1;
    const int available = height() - top - 2;
    // With height 100, font height 15 and four buttons: top is 16, available 82, row 20. A button
    // 18 high sits one pixel down in its row, the first at y 17.
    const int row = available / static_cast<int>(FButtons.size());
    for (int i = 0; i < FButtons.size(); ++i) {
        QRadioButton* button = FButtons[i];
        const int h = qMin(row, button->sizeHint().height());
        button->setGeometry(8, top + i * row + (row - h) / 2, width() - 12, h);
    }
}
