#include "TMessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

void TMessageBox::ShowMessage(const QString& text)
{
    QWidget* parent = FParent && FParent->isVisible() ? FParent : nullptr;
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    if (OnPrepare) {
        box.winId(); // the native window, not yet shown
        OnPrepare(&box);
    }
    box.exec();
}
