// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TLabel.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

TLabel::TLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    setIndent(0);
    ApplyBackground();
    UpdateOverstrike();
}

void TLabel::SetCaption(const QString& value)
{
    if (value == text())
        return;
    setText(value);
    AdjustBounds();
}

void TLabel::SetAlignment(Qt::Alignment value)
{
    FAlignment = value & Qt::AlignHorizontal_Mask;
    setAlignment(FAlignment | Qt::AlignTop);
}

void TLabel::SetTransparent(bool value)
{
    if (value == FTransparent)
        return;
    FTransparent = value;
    ApplyBackground();
}

void TLabel::SetColor(const QColor& value)
{
    FColor = value;
    ApplyBackground();
}

QColor TLabel::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TLabel::SetFontColor(const QColor& value)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, value);
    p.setColor(QPalette::Text, value);
    setPalette(p);
}

void TLabel::SetBounds(int left, int top)
{
    setGeometry(left, top, TextWidth(), TextHeight());
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateOverstrike();
        AdjustBounds();
    }
}

void TLabel::paintEvent(QPaintEvent* event)
{
    if (!FOverstruck) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect().adjusted(0, 0, -1, 0);
    painter.drawText(area, alignment(), text());
    painter.drawText(area.translated(1, 0), alignment(), text());
}

void TLabel::UpdateOverstrike()
{
    const QFont& current = font();
    FOverstruck = current.bold() && !QFontDatabase::isScalable(QFontInfo(current).family());
}

// The label's own screen, and every other one it may be moved to (the application's ratio is the
// highest of them).
bool TLabel::OneToOne() const
{
    return devicePixelRatioF() == 1.0 && qGuiApp->devicePixelRatio() == 1.0;
}

// At 1x the glyphs are placed on whole pixels and end within the rounded metrics. On a denser
// screen they are placed on device pixels, and an edge or a descender may reach a fraction of a
// pixel past them: the label takes a pixel more each way.
int TLabel::TextWidth() const
{
    if (!OneToOne()) {
        const qreal width = QFontMetricsF(font()).horizontalAdvance(text());
        return width > 0 ? int(std::ceil(width)) + 1 : 0;
    }
    const int width = QFontMetrics(font()).horizontalAdvance(text());
    return FOverstruck && width > 0 ? width + 1 : width;
}

int TLabel::TextHeight() const
{
    if (!OneToOne())
        return int(std::ceil(QFontMetricsF(font()).height())) + 1;
    return QFontMetrics(font()).height();
}

void TLabel::AdjustBounds()
{
    const int w = TextWidth();
    const int h = TextHeight();
    const QRect old = geometry();
    const int x = (FAlignment & Qt::AlignRight) ? old.right() + 1 - w : old.left();
    setGeometry(x, old.top(), w, h);
}

void TLabel::ApplyBackground()
{
    setAutoFillBackground(!FTransparent);
    QPalette p = palette();
    p.setColor(QPalette::Window, FTransparent ? QColor(Qt::transparent) : FColor);
    setPalette(p);
}
