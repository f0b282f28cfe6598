// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A check box whose click handler runs whenever its state changes, by the user or from code.
#pragma once

#include <QCheckBox>

#include <functional>

// SetChecked runs OnClick when, and only when, the state changes; so does the user's click.
// It draws itself compactly: a 13-pixel box, a 4-pixel gap and the caption, condensed where the
// caption would not fit the control's width; a click anywhere on it counts.
class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool value) { setChecked(value); }

    // The font the caption is drawn in: the control's own, condensed as far as needed to fit.
    QFont CaptionFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    std::function<void(QObject* Sender)> OnClick;

    static constexpr int BoxSize = 13;
    static constexpr int Gap = 4;

protected:
    virtual void DoClick();

    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
