// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Messages to the user: the text in a box titled with the program's title and one OK button.
#pragma once

#include <QString>

#include <functional>

class QWidget;

// Everything the window tells the user goes through a sink, so that tests can record the messages
// instead of blocking in a modal box.
class TMessageSink {
public:
    virtual ~TMessageSink() = default;
    virtual void ShowMessage(const QString& text) = 0;
};

// The real box: modal, titled with the application's display name, one OK button.
class TMessageBox : public TMessageSink {
public:
    // The box is centred on parent while parent is visible, else on the screen.
    explicit TMessageBox(QWidget* parent = nullptr)
        : FParent(parent)
    {
    }
    void ShowMessage(const QString& text) override;

    // The least width of a box whose title bar shows the whole title.
    static int MinimumWidth(const QString& title);

    // Runs on the box as it is shown, before the window manager maps it (to give it the
    // program's window-manager states, for instance).
    std::function<void(QWidget* box)> OnPrepare;

private:
    QWidget* FParent;
};
