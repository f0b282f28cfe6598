// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TCheckBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// Passes each change of the checked state on to DoClick and paints the control itself instead of
// leaving it to the style. CaptionFont measures the caption against the current width, and
// paintEvent asks it anew on each paint, so a resize needs no stored state. BoxSize and Gap place
// both box and caption, so size hint, font choice and painting have to keep using the same two
// values.
TCheckBox::TCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    // toggled fires for the user and for setChecked alike, and only on a real change.
    connect(this, &QCheckBox::toggled, this, [this] { DoClick(); });
}

void TCheckBox::DoClick()
{
    if (OnClick)
        OnClick(this);
}

QFont TCheckBox::CaptionFont() const
{
    QFont caption = font();
    const int available = width() - BoxSize - Gap;
    const int needed = QFontMetrics(caption).horizontalAdvance(text());
    // An empty caption leaves here too, before needed could become a zero divisor below.
    if (needed <= available || needed <= 0 || available <= 0)
        return caption;
    // Glyph widths round to whole pixels, so narrow step by step from the proportional guess.
    for (int stretch = std::min(99, available * 100 / needed); stretch >= 75; --stretch) {
        // With 100 pixels available and 120 needed, the first try is 83 percent, then 82, until
        // the caption fits.
        caption.setStretch(stretch);
        if (QFontMetrics(caption).horizontalAdvance(text()) <= available)
            break;
    }
    return caption;
}

QSize TCheckBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Measured in the uncondensed font, so condensing starts only when the control gets less width
    // than this.
    return {BoxSize + Gap + metrics.horizontalAdvance(text()), std::max(BoxSize, metrics.height())};
}

bool TCheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void TCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();

    // A sunken white box, its check mark in the text colour of a field.
    const QRect box(0, (height() - BoxSize) / 2, BoxSize, BoxSize);
    painter.fillRect(box, isEnabled() ? colours.color(QPalette::Base) : colours.color(QPalette::Button));
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.setPen(colours.color(QPalette::Light));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
    if (isChecked()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(colours.color(QPalette::Text), 2);
        painter.setPen(pen);
        QPainterPath mark;
        mark.moveTo(box.left() + 3, box.top() + 6.5);
        mark.lineTo(box.left() + 5.5, box.top() + 9);
        mark.lineTo(box.left() + 10, box.top() + 3.5);
        painter.drawPath(mark);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    const QRect caption(BoxSize + Gap, 0, width() - BoxSize - Gap, height());
    painter.setFont(CaptionFont());
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        // Measured in the painter's font, set above, so the frame follows the condensed text.
        const QRect used = painter.boundingRect(caption, Qt::AlignLeft | Qt::AlignVCenter, text());
        painter.setPen(QPen(colours.color(QPalette::WindowText), 1, Qt::DotLine));
        // A one-pixel pen makes drawRect cover one pixel more than width and height: text 60 wide
        // at x 17 is framed from 16 to 77.
        painter.drawRect(used.adjusted(-1, 0, 0, -1));
    }
}
