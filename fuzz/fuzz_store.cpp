// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store alone. Every input: the lines the store makes of the bytes must be exactly
// those an independent reading of the same bytes gives, and the lines as Save writes them must be
// each line with CR LF and read back as the same lines; this part runs in memory. An input with
// control bytes also goes through the file system: Load of the file (or of a path that holds no
// regular file, or of one near the size limit) must give those lines, or fail and keep the lines
// it held; Save must write the file and read back, or, under a file-size limit it cannot meet,
// fail and leave the old file as it was.
#include "FuzzInput.h"
#include "Settings.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <cstdint>

using FuzzInput::Fault;

namespace {

// The lines a store must hold after loading bytes, or nothing when the bytes count as unreadable.
QList<QByteArray> ExpectedLinesOf(QByteArray bytes)
{
    // An editor's UTF-8 byte-order mark is no part of line 1.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QList<QByteArray> lines = FuzzInput::SplitSettingsLines(bytes);
    for (int line = int(lines.size()) + 1; line <= TMainSettings::LineCount; ++line)
        lines.append(TMainSettings::BuiltIn(line));
    return lines;
}

std::optional<QList<QByteArray>> ExpectedLines(const FuzzInput::TInput& input)
{
    switch (input.Kind) {
    case FuzzInput::fkRegular:
    case FuzzInput::fkLinkToRegular:
        break;
    default: // nothing there, or nothing a settings file can be
        return std::nullopt;
    }
    if (input.FileBytes.size() > FuzzInput::SizeLimit)
        return std::nullopt;
    return ExpectedLinesOf(input.FileBytes);
}

// The bytes Save must write: every line with CR LF, and a byte-order mark in front when line 1
// itself begins with one, so that the mark Load skips is not line 1's own.
QByteArray WithCrLf(const QList<QByteArray>& lines)
{
    QByteArray bytes;
    if (!lines.isEmpty() && lines.first().startsWith("\xEF\xBB\xBF"))
        bytes += "\xEF\xBB\xBF";
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

void CheckInMemory(const QByteArray& bytes)
{
    const QList<QByteArray> expected = ExpectedLinesOf(bytes);
    TMainSettings read;
    read.SetFromBytes(bytes);
    if (read.Lines() != expected)
        Fault("the store makes other lines of the bytes than they hold");
    TMainSettings store;
    for (int line = 1; line <= int(expected.size()); ++line)
        store.SetLine(line, expected.at(line - 1));
    if (store.Lines() != expected)
        Fault("the store does not hold the lines it was given");
    const QByteArray written = store.Serialized();
    if (written != WithCrLf(expected))
        Fault("the lines as written are not each line with CR LF");
    TMainSettings back;
    back.SetFromBytes(written);
    if (back.Lines() != expected)
        Fault("the lines as written read back as other lines");
}

void CheckLoad(const FuzzInput::TInput& input)
{
    // A store that already holds something else, so that a failed Load shows whether it kept it.
    TMainSettings store;
    store.SetLine(TMainSettings::SummerTime, "held before");
    const QList<QByteArray> before = store.Lines();
    const bool loaded = store.Load();
    const auto expected = ExpectedLines(input);
    if (!expected) {
        if (loaded)
            Fault("Load took a file that must count as unreadable");
        if (store.Lines() != before)
            Fault("a failed Load changed the held lines");
        return;
    }
    if (!loaded)
        Fault("Load failed on a readable file");
    if (store.Lines() != *expected)
        Fault("Load gave other lines than the file holds");
}

void CheckSaveAndReadBack(const FuzzInput::TInput& input)
{
    // Whatever Load made of the bytes, Save writes the held lines; an unreadable path is left to
    // a regular file first: a link to a device would be replaced by the saved file.
    TMainSettings store;
    store.Load();
    if (input.Kind == FuzzInput::fkFolder) {
        if (store.Save())
            Fault("Save over a folder reported success");
        if (!FuzzInput::SettingsPathIsFolder())
            Fault("a failed Save took the folder away");
    }
    if (input.Kind == FuzzInput::fkFolder || input.Kind == FuzzInput::fkFifo || input.Kind == FuzzInput::fkDeviceLink)
        FuzzInput::ClearSettingsPath();
    const QByteArray written = WithCrLf(store.Lines());

    const std::optional<QByteArray> old = FuzzInput::ReadSettingsBytes();
    if (input.SaveLimit && written.size() > *input.SaveLimit) {
        if (FuzzInput::WithFileSizeLimit(input.SaveLimit, [&] { return store.Save(); }))
            Fault("Save reported success past the file-size limit");
        if (FuzzInput::ReadSettingsBytes() != old)
            Fault("a failed Save changed the old file");
    }
    if (!FuzzInput::WithFileSizeLimit(input.SaveLimit && written.size() <= *input.SaveLimit ? input.SaveLimit : std::nullopt,
                                      [&] { return store.Save(); }))
        Fault("Save failed in a writable folder");
    if (FuzzInput::ReadSettingsBytes() != written)
        Fault("the saved bytes are not the held lines, each with CR LF");
    TMainSettings back;
    if (!back.Load())
        Fault("the saved file does not load");
    if (back.Lines() != store.Lines())
        Fault("the saved file reads back as other lines");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // As the program does: a short write must reach Save's error path, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    static QTemporaryDir folder; // in TMPDIR, a memory file system where run.sh finds one
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        Fault("no temporary folder to work in");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzInput::TInput input = FuzzInput::Parse(data, size);
    if (!input.Probe)
        CheckInMemory(input.FileBytes);
    if (input.HasControl) {
        FuzzInput::PlaceSettingsFile(input);
        CheckLoad(input);
        CheckSaveAndReadBack(input);
    }
    return 0;
}
