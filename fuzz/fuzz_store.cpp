// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store alone, in memory: the lines the store makes of arbitrary bytes must be exactly
// those an independent reading of the same bytes gives, and the lines as Save writes them must be
// each line with CR LF and read back as the same lines. Reading them from the file system (the
// size limit, what is not a regular file) and saving them to it (read back, a file-size limit, a
// folder, a FIFO or a device in the way) are checked by the window target for every one of its
// inputs, where the file system's cost hardly counts; here it would cost nine runs in ten.
#include "FuzzInput.h"
#include "Settings.h"

#include <cstdint>

using FuzzInput::Fault;

namespace {

void CheckInMemory(const QByteArray& bytes)
{
    const QList<QByteArray> expected = FuzzInput::ExpectedLinesOf(bytes);
    TMainSettings read;
    read.SetFromBytes(bytes);
    if (read.Lines() != expected)
        Fault("the store makes other lines of the bytes than they hold");
    const QByteArray written = read.Serialized();
    if (written != FuzzInput::WithCrLf(expected))
        Fault("the lines as written are not each line with CR LF");
    TMainSettings back;
    back.SetFromBytes(written);
    if (back.Lines() != expected)
        Fault("the lines as written read back as other lines");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The file's part of the input; what it says of the settings path is the window target's.
    const FuzzInput::TInput input = FuzzInput::Parse(data, size);
    if (!input.Probe)
        CheckInMemory(input.FileBytes);
    return 0;
}
