// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store: reading, validating and saving the lines of "mfpref.ini".
#include "Settings.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* BuiltInLines[TMainSettings::LineCount] = {
    "59", "-18", "1", "12", "0", "0", "0", "00", "00", "0", "0", "0",
};

} // namespace

TMainSettings::TMainSettings()
{
    for (const char* text : BuiltInLines)
        FLines.append(QByteArray(text));
}

QByteArray TMainSettings::BuiltIn(int line)
{
    if (line < 1 || line > LineCount)
        return {};
    return QByteArray(BuiltInLines[line - 1]);
}

QByteArray TMainSettings::Line(int line) const
{
    if (line < 1 || line > FLines.size())
        return {};
    return FLines.at(line - 1);
}

void TMainSettings::SetLine(int line, const QByteArray& text)
{
    if (line < 1)
        return;
    while (FLines.size() < line)
        FLines.append(BuiltIn(FLines.size() + 1));
    FLines[line - 1] = text;
}

std::optional<int> TMainSettings::ParseInteger(const QByteArray& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && text.at(i) == '-') {
        negative = true;
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> TMainSettings::LineAsInteger(int line) const
{
    if (line < 1 || line > FLines.size())
        return std::nullopt;
    return ParseInteger(FLines.at(line - 1));
}

int TMainSettings::UsableInteger(int line) const
{
    if (const auto value = LineAsInteger(line))
        return *value;
    return ParseInteger(BuiltIn(line)).value_or(0);
}

int TMainSettings::UsableInteger(int line, int lo, int hi) const
{
    if (const auto value = LineAsInteger(line); value && *value >= lo && *value <= hi)
        return *value;
    return ParseInteger(BuiltIn(line)).value_or(0);
}

int TMainSettings::UsableRow(int line, int rowCount, int fallbackRow) const
{
    const auto names = [rowCount](std::optional<int> row) { return row && *row >= 0 && *row < rowCount; };
    if (const auto row = LineAsInteger(line); names(row))
        return *row;
    if (const auto row = ParseInteger(BuiltIn(line)); names(row))
        return *row;
    return fallbackRow;
}

QList<QByteArray> TMainSettings::SplitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            lines.append(bytes.mid(start, i - start));
            i += (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) // a last line without its line end
        lines.append(bytes.mid(start));
    return lines;
}

QByteArray TMainSettings::Serialized() const
{
    QByteArray bytes;
    if (!FLines.isEmpty() && FLines.first().startsWith(ByteOrderMark))
        bytes += ByteOrderMark;
    for (const QByteArray& line : FLines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

namespace {

struct TFdCloser {
    int fd;
    ~TFdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The whole content of a regular file of at most limit bytes, or nothing. What the name leads to
// (through any links) is taken first as a bare handle that opens nothing, so a FIFO, a socket or a
// device is only looked at, never opened: opening some devices acts on its own. Only a regular
// file is then opened, and it is the one that was looked at, whatever the name has meanwhile
// come to lead to.
std::optional<QByteArray> ReadSmallRegularFile(const QString& fileName, qint64 limit, const TMainSettings::TLoadPath& how)
{
    const QByteArray name = QFile::encodeName(fileName);
    const TFdCloser handle{::open(name.constData(), O_PATH | O_CLOEXEC)};
    if (handle.fd < 0)
        return std::nullopt;
    struct stat checked {};
    if (::fstat(handle.fd, &checked) != 0 || !S_ISREG(checked.st_mode) || checked.st_size > limit)
        return std::nullopt;
    if (how.AfterCheck)
        how.AfterCheck();
    // The handle itself opened for reading, through the process's own view of its descriptors.
    // Without that view (a chroot or sandbox without /proc) the name is opened again, without
    // blocking: only there could something put at the name in the meantime be opened, and it is
    // read only when it is the file that was checked.
    const QByteArray again = how.DescriptorFolder + QByteArray::number(handle.fd);
    constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    TFdCloser file{::open(again.constData(), ReadFlags)};
    if (file.fd < 0 && (errno == ENOENT || errno == ENOTDIR))
        file.fd = ::open(name.constData(), ReadFlags);
    if (file.fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || !SameFile(info, checked) || info.st_size > limit)
        return std::nullopt;
    // The file may grow after fstat: read one byte past the limit to see it.
    QByteArray bytes(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > limit)
                return std::nullopt;
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, static_cast<qsizetype>(limit) + 1));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > limit)
        return std::nullopt;
    bytes.truncate(got);
    return bytes;
}

} // namespace

void TMainSettings::SetFromBytes(const QByteArray& bytes)
{
    const QByteArray mark(ByteOrderMark);
    QList<QByteArray> lines = SplitLines(bytes.startsWith(mark) ? bytes.sliced(mark.size()) : bytes);
    // A short file still leaves the store twelve lines: the missing ones keep their built-in text.
    while (lines.size() < LineCount)
        lines.append(BuiltIn(lines.size() + 1));
    FLines = std::move(lines);
}

bool TMainSettings::Load(const QString& fileName) { return Load(fileName, TLoadPath()); }

bool TMainSettings::Load(const QString& fileName, const TLoadPath& how)
{
    const std::optional<QByteArray> bytes = ReadSmallRegularFile(fileName, MaxFileSize, how);
    if (!bytes)
        return false;
    SetFromBytes(*bytes);
    return true;
}

bool TMainSettings::Save(const QString& fileName) const
{
    // The new file takes the place of what the name (or a link there) points to: that must be a
    // regular file, or nothing yet. A pipe, a device or a folder stays as it is.
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return false;
    QSaveFile file(fileName);
    // Unbuffered, so that a short write (a full disk, a file-size limit) shows in write()'s count:
    // a buffered device would find out only while committing, and not always.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = Serialized();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        file.commit(); // removes the temporary file; the old file stays
        return false;
    }
    return file.commit();
}
