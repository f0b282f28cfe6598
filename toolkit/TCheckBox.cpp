#include "TCheckBox.h"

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
