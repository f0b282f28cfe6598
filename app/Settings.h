// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store: the twelve text lines of "mfpref.ini", kept in memory and saved on request.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class TMainSettings {
public:
    // Line numbers, 1 being the first line of the file.
    enum TLine : int {
        LatDegreeIndex = 1,
        LongDegreeIndex,
        WholeHourOffset,
        TimeZoneIndex,
        SummerTime,
        ShowFishDays,
        HalfHour,
        LatFractionIndex,
        LongFractionIndex,
        WeekStart,
        StartProgramMinimized,
        CoordinateFormat,
    };
    static constexpr int LineCount = 12;
    static constexpr const char* DefaultFileName = "mfpref.ini";

    TMainSettings(); // the built-in lines

    // The built-in text of line 1 … 12.
    static QByteArray BuiltIn(int line);

    // Every line held, the twelve and any extra ones read from the file. Texts are single-byte
    // (Windows-1252) and kept byte for byte.
    const QList<QByteArray>& Lines() const { return FLines; }
    QByteArray Line(int line) const;
    void SetLine(int line, const QByteArray& text);

    // The line as a decimal integer (optional minus sign, 32-bit), or nothing when it is not one.
    std::optional<int> LineAsInteger(int line) const;
    // The line as an integer where one must be had: the built-in value when the line holds none.
    int UsableInteger(int line) const;
    // The same for a line whose value must lie in [lo, hi]: a value outside counts as none.
    int UsableInteger(int line, int lo, int hi) const;
    // The line as a row of a list of rowCount rows: the line itself when it names a row, else the
    // built-in value when that names one, else fallbackRow.
    int UsableRow(int line, int rowCount, int fallbackRow) const;

    // The largest file Load reads, far above anything the window writes (extra lines included);
    // a larger one counts as unreadable, so memory stays bounded whatever lies in the file's place.
    static constexpr qint64 MaxFileSize = qint64(1) << 20;
    // The UTF-8 byte-order mark some editors put at the start of a text file.
    static constexpr const char* ByteOrderMark = "\xEF\xBB\xBF";

    // Replaces the lines by those of the file (see SetFromBytes). Only a regular file of at most
    // MaxFileSize bytes is read: what the name leads to is looked at before anything is opened, so
    // a FIFO, a socket or a device is never opened, and the file read is the one looked at. A link
    // to a regular file reads that file. Returns false, keeping the lines as they were, when the
    // file cannot be read.
    bool Load(const QString& fileName = QString::fromLatin1(DefaultFileName));
    // The ways Load takes from the name to the bytes, for tests that act between its steps or take
    // away the process's view of its own descriptors.
    struct TLoadPath {
        QByteArray DescriptorFolder = "/proc/self/fd/"; // where a descriptor of ours opens again
        std::function<void()> AfterCheck;               // runs once the file's kind is known
    };
    bool Load(const QString& fileName, const TLoadPath& how);
    // Writes Serialized() to a temporary file beside fileName and puts it in place only when the
    // whole write succeeded; returns false and leaves the old file as it was otherwise.
    bool Save(const QString& fileName = QString::fromLatin1(DefaultFileName)) const;

    // Replaces the lines by those of a file's bytes: one leading byte-order mark skipped, CR LF, LF
    // or CR as line ends, every byte of a line kept; a missing one of the twelve keeps its built-in text.
    void SetFromBytes(const QByteArray& bytes);
    // The bytes SetFromBytes splits into lines (no byte-order mark skipped here).
    static QList<QByteArray> SplitLines(const QByteArray& bytes);
    // The lines as Save writes them, each followed by CR LF. SetFromBytes of them gives the same
    // lines back: should line 1 itself begin with a byte-order mark, one more goes in front.
    QByteArray Serialized() const;

    static std::optional<int> ParseInteger(const QByteArray& text);

private:
    QList<QByteArray> FLines;
};
