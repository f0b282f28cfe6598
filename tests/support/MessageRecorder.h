// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's messages, recorded instead of shown in a box that would wait for a click.
#pragma once

#include "TMessageBox.h"

#include <QString>
#include <QStringList>

#include <functional>

class TMessageRecorder : public TMessageSink {
public:
    void ShowMessage(const QString& text) override
    {
        Messages.append(text);
        if (OnMessage)
            OnMessage(text);
    }
    QStringList Messages;
    // Runs while the message would be on the screen.
    std::function<void(const QString&)> OnMessage;
};
