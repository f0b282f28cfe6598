// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzInput.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FuzzInput {

namespace {

// Relative names, so everything here acts on the process's current folder, and ClearSettingsPath
// deletes whatever bears these names there.
constexpr const char* SettingsPath = "mfpref.ini";
constexpr const char* ElsewhereFolder = "elsewhere";
constexpr const char* ElsewhereFile = "elsewhere/target.ini";

// One slot, filled by LowerFileSizeLimit and read by RestoreFileSizeLimit: two lowerings in a row
// would save the already lowered limit and lose the first.
rlim_t SavedSoftLimit = RLIM_INFINITY;

void WriteWhole(const char* path, const QByteArray& bytes)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fault("cannot create the input file");
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return counts as failure too, otherwise the loop could spin without progress.
        if (n <= 0)
            Fault("short write of the input file");
        done += n;
    }
    ::close(fd);
}

void RemovePath(const char* path)
{
    // lstat looks at a link itself, so a link to a folder is unlinked and its target stays
    // untouched.
    struct stat info {};
    if (::lstat(path, &info) != 0)
        return;
    const int rc = S_ISDIR(info.st_mode) ? ::rmdir(path) : ::unlink(path);
    if (rc != 0)
        Fault("cannot clear the settings path (a folder the window filled?)");
}

} // namespace

void Fault(const char* what)
{
    // The abort ends the process abnormally, which is how a fuzzer notices the failing input.
    std::fprintf(stderr, "nightglow-fuzz check failed: %s\n", what);
    std::abort();
}

TInput Parse(const std::uint8_t* data, std::size_t size)
{
    TInput input;
    // Borrows the caller's buffer without copying; the parts kept in the result are copied out of
    // it.
    const QByteArray all = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first marker splits the input; a later one is just control bytes.
    const qsizetype at = all.indexOf(QByteArray::fromRawData(Marker, sizeof Marker));
    input.FileBytes = QByteArray(all.constData(), at < 0 ? all.size() : at);
    if (at < 0)
        return input;
    input.HasControl = true;
    const QByteArray control = all.mid(at + qsizetype(sizeof Marker));
    const auto byte = [&](qsizetype i) { return i < control.size() ? static_cast<std::uint8_t>(control.at(i)) : 0; };
    input.Kind = static_cast<TFileKind>(byte(0) % FileKindCount);
    if (const int probe = byte(1); probe > 0) {
        input.Probe = true;
        // A probe byte of 1 gives SizeLimit, 2 gives SizeLimit + 1, 255 gives SizeLimit + 254.
        input.ProbeSize = ProbeBase + probe;
    }
    // 1 gives a limit of 0 bytes, 2 gives 8, 255 gives 2032; 0 leaves SaveLimit empty, which is
    // not the same as a limit of 0.
    if (const int limit = byte(2); limit > 0)
        input.SaveLimit = qint64(8) * (limit - 1);
    input.EarlyActions = byte(3) % 4;
    // Low byte first: 0x34 then 0x12 gives 0x1234 = 4660; the range is 0 to 65535.
    input.Clock = byte(4) | byte(5) << 8;
    input.Actions = control.mid(6);
    return input;
}

QByteArray FileContent(const TInput& input)
{
    if (!input.Probe)
        return input.FileBytes;
    // Nothing can be repeated from an empty input, and its size would be a zero divisor below, so
    // one LF stands in.
    const QByteArray unit = input.FileBytes.isEmpty() ? QByteArray("\n") : input.FileBytes;
    // The extra copy covers the remainder: 3 bytes for a size of 10 give 10 / 3 + 1 = 4 copies, 12
    // bytes, cut to 10.
    return unit.repeated(input.ProbeSize / unit.size() + 1).left(input.ProbeSize);
}

void ClearSettingsPath()
{
    RemovePath(SettingsPath);
    // The file goes before its folder, because rmdir removes only an empty one.
    RemovePath(ElsewhereFile);
    RemovePath(ElsewhereFolder);
}

void PlaceSettingsFile(const TInput& input)
{
    // mkdir, mkfifo and symlink fail on an existing name, and WriteWhole would write through a
    // link left from an earlier input.
    ClearSettingsPath();
    switch (input.Kind) {
    case fkRegular:
        WriteWhole(SettingsPath, FileContent(input));
        break;
    case fkNone:
        break;
    case fkFolder:
        if (::mkdir(SettingsPath, 0755) != 0)
            Fault("cannot make the folder");
        break;
    case fkFifo:
        if (::mkfifo(SettingsPath, 0644) != 0)
            Fault("cannot make the FIFO");
        break;
    case fkDeviceLink:
        if (::symlink("/dev/zero", SettingsPath) != 0)
            Fault("cannot make the link");
        break;
    case fkLinkToRegular:
        if (::mkdir(ElsewhereFolder, 0755) != 0)
            Fault("cannot make the link's folder");
        WriteWhole(ElsewhereFile, FileContent(input));
        if (::symlink(ElsewhereFile, SettingsPath) != 0)
            Fault("cannot make the link");
        break;
    }
}

TFileKind SettingsPathKind()
{
    struct stat info {};
    if (::lstat(SettingsPath, &info) != 0)
        return fkNone;
    if (S_ISDIR(info.st_mode))
        return fkFolder;
    if (S_ISFIFO(info.st_mode))
        return fkFifo;
    if (S_ISLNK(info.st_mode)) {
        // readlink adds no terminator; the zeroed buffer and the byte held back supply it for
        // strcmp.
        char target[256] = {};
        const ssize_t n = ::readlink(SettingsPath, target, sizeof target - 1);
        if (n > 0 && std::strcmp(target, "/dev/zero") == 0)
            return fkDeviceLink;
        // Any other link is reported as this kind, without a look at its target.
        return fkLinkToRegular;
    }
    return fkRegular;
}

std::optional<QByteArray> ReadSettingsBytes()
{
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO. Links are followed here, so a
    // link to a regular file is read; the fstat below turns away a FIFO, a folder and the endless
    // /dev/zero.
    const int fd = ::open(SettingsPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fault("cannot read the saved file");
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

void LowerFileSizeLimit(qint64 limit)
{
    rlimit now {};
    if (::getrlimit(RLIMIT_FSIZE, &now) != 0)
        Fault("getrlimit");
    SavedSoftLimit = now.rlim_cur;
    // Only the soft limit moves: with the hard one left alone, an unprivileged process may raise
    // it again.
    now.rlim_cur = static_cast<rlim_t>(limit);
    if (::setrlimit(RLIMIT_FSIZE, &now) != 0)
        Fault("setrlimit");
}

void RestoreFileSizeLimit()
{
    rlimit now {};
    if (::getrlimit(RLIMIT_FSIZE, &now) != 0)
        Fault("getrlimit");
    now.rlim_cur = SavedSoftLimit;
    if (::setrlimit(RLIMIT_FSIZE, &now) != 0)
        Fault("setrlimit");
}

QList<QByteArray> SplitSettingsLines(QByteArray bytes)
{
    // Every line end becomes one LF (a CR LF pair first, so that it stays one end), then the
    // text is cut at the LFs. The piece after the last LF is a line only when it holds bytes.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    QList<QByteArray> lines = bytes.split('\n');
    // "a\n" splits into "a" and an empty piece, which is dropped. Empty bytes split into one empty
    // piece, so they give no lines.
    if (lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines a store must hold after loading bytes, or nothing when the bytes count as unreadable.
QList<QByteArray> ExpectedLinesOf(QByteArray bytes)
{
    // An editor's UTF-8 byte-order mark is no part of line 1.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QList<QByteArray> lines = SplitSettingsLines(bytes);
    for (int line = int(lines.size()) + 1; line <= TMainSettings::LineCount; ++line)
        lines.append(TMainSettings::BuiltIn(line));
    return lines;
}

std::optional<QList<QByteArray>> ExpectedLines(const TInput& input)
{
    switch (input.Kind) {
    case fkRegular:
    case fkLinkToRegular:
        break;
    default: // nothing there, or nothing a settings file can be
        return std::nullopt;
    }
    const QByteArray content = FileContent(input);
    if (content.size() > SizeLimit)
        return std::nullopt;
    return ExpectedLinesOf(content);
}

// The bytes Save must write: every line with CR LF, and a byte-order mark in front when line 1
// itself begins with one, so that the mark Load skips is not line 1's own.
QByteArray WithCrLf(const QList<QByteArray>& lines)
{
    QByteArray bytes;
    if (!lines.isEmpty() && lines.first().startsWith("\xEF\xBB\xBF"))
        bytes += "\xEF\xBB\xBF";
    for (const QByteArray& line : lines)
    {
        bytes += line;
        // The last line gets its end too, so an empty last line survives SplitSettingsLines: "a"
        // and "" become "a\r\n\r\n".
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace FuzzInput
