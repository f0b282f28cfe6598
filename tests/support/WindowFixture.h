// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window in an empty temporary working folder of its own, started from a given
// settings file or none, with its messages recorded: for the behaviour tests, the soak test, the
// window fuzz target and the benchmarks. No test framework here; callers check Ready().
#pragma once

#include "MessageRecorder.h"
#include "Settings.h"
#include "nightglow3Unit.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class TWindowFixture {
public:
    // Makes the folder and works in it until the fixture goes; no window yet.
    TWindowFixture()
    {
        if (FFolder.isValid()) {
            FPrevious = QDir::currentPath();
            FEntered = QDir::setCurrent(FFolder.path());
        }
    }
    ~TWindowFixture()
    {
        Form.reset();
        if (FEntered)
            QDir::setCurrent(FPrevious);
    }
    TWindowFixture(const TWindowFixture&) = delete;
    TWindowFixture& operator=(const TWindowFixture&) = delete;

    // The folder exists and is the working folder.
    bool Ready() const { return FEntered; }
    QString Path() const { return FFolder.path(); }

    // Puts the settings file in the folder (none: removes it); false when it cannot be written.
    static bool PlaceSettings(const std::optional<QByteArray>& lines)
    {
        const QString name = QString::fromLatin1(TMainSettings::DefaultFileName);
        QFile::remove(name);
        if (!lines)
            return true;
        QFile file(name);
        return file.open(QIODevice::WriteOnly) && file.write(*lines) == lines->size();
    }

    // A new window on the settings file (none: no file, as at a first start), after the previous
    // window has gone and with no message recorded yet. Shown: as the program's entry shows it,
    // with the events of its first showing handled.
    TForm1& Start(const std::optional<QByteArray>& settings, bool show = true)
    {
        Form.reset();
        Recorder.Messages.clear();
        Placed = PlaceSettings(settings);
        Form = std::make_unique<TForm1>(&Recorder);
        if (show) {
            Form->show();
            QApplication::processEvents();
        }
        return *Form;
    }

    TMessageRecorder Recorder;
    std::unique_ptr<TForm1> Form;
    // Whether the last Start could write its settings file.
    bool Placed = true;

private:
    QTemporaryDir FFolder;
    QString FPrevious;
    bool FEntered = false;
};
