// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A text label that draws over whatever lies beneath it and sizes itself to its text.
#pragma once

#include <QColor>
#include <QLabel>

// Transparent unless told otherwise (then it fills its rectangle with Color). The label takes the
// size of its text: a left-aligned label keeps its left edge, a right-aligned one its right edge,
// as the text changes. A bold font whose face cannot be made bold (a face of
// bitmaps only: Qt emboldens outlines alone) is drawn twice, one pixel apart, as the classic
// window toolkits draw such a font bold; the label is then one pixel wider.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& text);

    // Qt::AlignLeft or Qt::AlignRight.
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment value);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);

    QColor FontColor() const;
    void SetFontColor(const QColor& value);

    // Places the label's top left corner; the size follows the text.
    void SetBounds(int left, int top);

    // True while the text is drawn twice to look bold (see above).
    bool Overstruck() const { return FOverstruck; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void AdjustBounds();
    void ApplyBackground();
    void UpdateOverstrike();
    bool OneToOne() const;
    int TextWidth() const;
    int TextHeight() const;

    bool FTransparent = true;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    QColor FColor = Qt::black;
    bool FOverstruck = false;
};
