// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A captioned group of radio buttons, one of which is chosen.
#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QRadioButton;

// OnClick runs when the user chooses another item; SetItemIndex runs no handler.
// The items stand in one column, spread evenly below the caption.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    void SetItems(const QStringList& items);
    int Count() const { return static_cast<int>(FButtons.size()); }
    QRadioButton* Button(int index) const;

    // The chosen item, -1 when none.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);

    std::function<void(QObject* Sender)> OnClick;

protected:
    virtual void DoClick();
    void resizeEvent(QResizeEvent* event) override;
    // A plain etched frame with the caption set into its top edge.
    void paintEvent(QPaintEvent* event) override;

private:
    void ArrangeButtons();
    void ButtonToggled(int id, bool checked);

    QButtonGroup* FGroup;
    QList<QRadioButton*> FButtons;
    int FItemIndex = -1;
    int FSettingFromCode = 0;
};
