// A check box whose click handler runs whenever its state changes, by the user or from code.
#pragma once

#include <QCheckBox>

#include <functional>

// SetChecked runs OnClick when, and only when, the state changes; so does the user's click.
class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool value) { setChecked(value); }

    std::function<void(QObject* Sender)> OnClick;

protected:
    virtual void DoClick();
};
