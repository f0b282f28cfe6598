// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What a fuzz input stands for, shared by the settings-store and the window targets.
//
// An input is the bytes of "mfpref.ini", optionally followed by the marker "\0NG\0" and control
// bytes (a missing control byte counts as 0):
//   byte 0  what lies at the settings path: the file (0), nothing (1), a folder (2), a FIFO (3),
//           a link to /dev/zero (4), a link to a regular file elsewhere (5)
//   byte 1  0: the file holds the bytes as they are; n > 0: the bytes repeated up to the size
//           limit plus n - 1 bytes: 1 a file of exactly the limit, which is read, 2 one byte past
//           it, which is not (no seed of a megabyte need hold them)
//   byte 2  0: no file-size limit; n > 0: Save runs under a file-size limit of 8n - 8 bytes
//   byte 3  (window) how many of the actions run before the second start-up phase, 0 ... 3
//   4, 5    (window) 0: the system's clock; n > 0: a clock that reads a moment of the years
//           1600 ... 2999, spread evenly over them by n
//   then    (window) the user's actions, a few bytes each
// Plain settings files are inputs as they are, so real files serve as seeds unchanged.
#pragma once

#include "Settings.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace FuzzInput {

enum TFileKind : std::uint8_t {
    fkRegular,
    fkNone,
    fkFolder,
    fkFifo,
    fkDeviceLink,
    fkLinkToRegular,
};
constexpr int FileKindCount = 6;

inline constexpr char Marker[] = {'\0', 'N', 'G', '\0'};

// The largest settings file the store reads; the probes lie at it and just past it.
constexpr qint64 SizeLimit = TMainSettings::MaxFileSize;
constexpr qint64 ProbeBase = SizeLimit - 1;

struct TInput {
    QByteArray FileBytes;    // the input's bytes for the file
    bool HasControl = false; // the marker and control bytes follow the file's bytes
    bool Probe = false;      // the file holds the bytes repeated up to the size limit or past it
    qint64 ProbeSize = 0;
    TFileKind Kind = fkRegular;
    std::optional<qint64> SaveLimit;
    int EarlyActions = 0;
    int Clock = 0; // 0: the system's clock
    QByteArray Actions;
};

TInput Parse(const std::uint8_t* data, std::size_t size);
// What the file holds: the bytes, or for a probe the bytes repeated up to its size.
QByteArray FileContent(const TInput& input);

// Puts the input's file kind at "mfpref.ini" in the current folder, replacing whatever was there.
void PlaceSettingsFile(const TInput& input);
// Removes whatever lies at the settings path (and the link target folder).
void ClearSettingsPath();
// What lies at the settings path now, looked at without following a link.
TFileKind SettingsPathKind();
// The bytes of the regular file at the settings path, or nothing when there is none.
std::optional<QByteArray> ReadSettingsBytes();

// Runs body with the soft file-size limit lowered to limit (when given), restoring it after.
template <typename Body>
auto WithFileSizeLimit(std::optional<qint64> limit, Body&& body) -> decltype(body());
void LowerFileSizeLimit(qint64 limit);
void RestoreFileSizeLimit();

template <typename Body>
auto WithFileSizeLimit(std::optional<qint64> limit, Body&& body) -> decltype(body())
{
    if (!limit)
        return body();
    LowerFileSizeLimit(*limit);
    struct TRestore {
        ~TRestore() { RestoreFileSizeLimit(); }
    } restore;
    return body();
}

// Lines of a settings file as the format defines them, written here without the store's code:
// CR LF, LF and CR each end a line, a last line without an end counts, bytes are kept exactly.
QList<QByteArray> SplitSettingsLines(QByteArray bytes);

// The lines a store must hold after reading bytes of a readable file: a leading UTF-8 byte-order
// mark skipped, the lines split as above, a missing one of the twelve completed with its built-in
// text.
QList<QByteArray> ExpectedLinesOf(QByteArray bytes);
// The same for what the input puts at the settings path, or nothing when that cannot be read (no
// regular file there, or one above the size limit). A probe at the limit is read like any file.
std::optional<QList<QByteArray>> ExpectedLines(const TInput& input);
// The bytes Save must write: every line with CR LF, and a byte-order mark in front when line 1
// itself begins with one, so that the mark a reading skips is not line 1's own.
QByteArray WithCrLf(const QList<QByteArray>& lines);

[[noreturn]] void Fault(const char* what);

} // namespace FuzzInput
