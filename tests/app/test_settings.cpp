// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store: built-in lines, reading every line end, validation, saving safely.
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Googletest builds a new fixture object for each test, so each test starts with its own empty
// temporary folder, which goes away with the object. Nothing carries over between tests, but cases
// looped inside one test share the folder and have to overwrite or remove what the case before
// them left at path().
class SettingsFile : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("mfpref.ini")); }

    // WriteOnly truncates, so a later case replaces the whole file of the one before. The file is
    // opened without the Text flag, so CR and LF reach the disk exactly as given. A failed ASSERT
    // here returns from this helper only: the test is marked failed but carries on.
    void write(const QByteArray& bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray read() const
    {
        QFile f(path());
        // A marker text rather than empty bytes, so that a comparison can tell a missing file from
        // an empty one.
        if (!f.open(QIODevice::ReadOnly))
            return "<unreadable>";
        return f.readAll();
    }
    // Without QDir::System this listing leaves out pipes and sockets; the test that puts a pipe
    // beside the settings file makes its own listing with that flag.
    QStringList folder() const { return QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }
};

QList<QByteArray> BuiltInLines()
{
    return {"59", "-18", "1", "12", "0", "0", "0", "00", "00", "0", "0", "0"};
}

// A writer waiting at a FIFO for a reader, as a program that acts on being opened would: from the
// moment it waits, every open of the FIFO for reading ends its wait. Stopped by a signal, its open
// still succeeds when a reader came in between, and fails with EINTR when none did.
class TFifoWatch {
public:
    // Returns once the writer is asleep in open, once it has finished, or after 20 seconds at the
    // latest. The caller therefore has to check Waiting() before it draws any conclusion from
    // ReaderCame().
    explicit TFifoWatch(const QString& fifo)
        : FPath(QFile::encodeName(fifo))
    {
        // The handler is in place before the thread exists, because the default action of SIGUSR2
        // would end the whole process. It is an empty function and not SIG_IGN, since an ignored
        // signal would not interrupt the blocked open.
        struct sigaction quiet {};
        quiet.sa_handler = [](int) {};
        sigemptyset(&quiet.sa_mask);
        quiet.sa_flags = 0; // no restart: the signal ends the wait
        sigaction(SIGUSR2, &quiet, &FPrevious);
        // Started in the body and not in the initializer list, so every member the thread touches
        // is already built.
        FWriter = std::thread([this] {
            // The kernel's id for this thread, which names its folder under /proc/self/task. Until
            // it is stored FTask is 0, and the loop below takes that as not started yet.
            FTask = static_cast<pid_t>(::syscall(SYS_gettid));
            const int fd = ::open(FPath.constData(), O_WRONLY | O_CLOEXEC);
            // errno is taken at once, before close or any other call could change it. FDone is set
            // only after this value is stored, so whoever sees FDone true can rely on the result.
            FOpenErrno = fd < 0 ? errno : 0;
            if (fd >= 0)
                ::close(fd);
            FDone = true;
        });
        // Waiting means asleep inside the open call; the kernel shows the call a task sleeps in.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!FWaiting && !FDone && std::chrono::steady_clock::now() < until) {
            if (const pid_t task = FTask.load()) {
                // The first field of this file is the number of the system call the thread is
                // blocked in. A thread that is still running shows a word there instead, which
                // matches neither number below, so the loop looks again a millisecond later.
                QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(task));
                if (call.open(QIODevice::ReadOnly)) {
                    const QByteArray number = call.readAll().split(' ').value(0);
                    // Both numbers are accepted because a C library may carry out open() through
                    // either system call.
                    FWaiting = number == QByteArray::number(SYS_openat) || number == QByteArray::number(SYS_open);
                }
            }
            if (!FWaiting)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~TFifoWatch()
    {
        // The thread is stopped before the old action is restored: a SIGUSR2 sent after that would
        // no longer meet the empty handler.
        Stop();
        sigaction(SIGUSR2, &FPrevious, nullptr);
    }
    // The writer sat waiting for a reader before the step to watch began.
    bool Waiting() const { return FWaiting; }
    // Ends the wait: whether anything opened the FIFO for reading since it began.
    bool ReaderCame()
    {
        // Joining first makes the plain int FOpenErrno safe to read here. It is 0 if the open got
        // through, and EINTR if only the signal ended it.
        Stop();
        return FOpenErrno == 0;
    }

private:
    // May be called twice, by ReaderCame and then by the destructor; the second call finds nothing
    // to join and returns.
    void Stop()
    {
        if (!FWriter.joinable())
            return;
        // One signal is not enough: if it lands just before the thread enters open, the handler
        // runs, nothing is interrupted and the thread then falls asleep. Repeating it each
        // millisecond until FDone is set closes that gap. The thread's handle stays valid until
        // the join, even when the thread has already ended.
        while (!FDone) {
            pthread_kill(FWriter.native_handle(), SIGUSR2);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        FWriter.join();
    }
    QByteArray FPath;
    // The action SIGUSR2 had before, put back by the destructor.
    struct sigaction FPrevious {};
    std::atomic<pid_t> FTask{0};
    std::atomic<bool> FDone{false};
    // Needs no atomic, unlike the two above: only the constructing thread writes and reads it.
    bool FWaiting = false;
    // Starts as neither success nor an errno value, so a result that was never stored cannot pass
    // for a reader.
    int FOpenErrno = -1;
    std::thread FWriter;
};

bool MakeFifo(const QString& path) { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

} // namespace

TEST(MainSettings, BuiltInLines)
{
    const TMainSettings s;
    EXPECT_EQ(s.Lines(), BuiltInLines());
    struct Case {
        TMainSettings::TLine line;
        const char* text;
    };
    const Case cases[] = {
        {TMainSettings::LatDegreeIndex, "59"},   {TMainSettings::LongDegreeIndex, "-18"},
        {TMainSettings::WholeHourOffset, "1"},   {TMainSettings::TimeZoneIndex, "12"},
        {TMainSettings::SummerTime, "0"},        {TMainSettings::ShowFishDays, "0"},
        {TMainSettings::HalfHour, "0"},          {TMainSettings::LatFractionIndex, "00"},
        {TMainSettings::LongFractionIndex, "00"}, {TMainSettings::WeekStart, "0"},
        {TMainSettings::StartProgramMinimized, "0"}, {TMainSettings::CoordinateFormat, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.Line(c.line), QByteArray(c.text)) << "line " << int(c.line);
        EXPECT_EQ(TMainSettings::BuiltIn(c.line), QByteArray(c.text)) << "line " << int(c.line);
    }
    // Lines count from 1, so 0 and 13 lie just outside the twelve on either side; both read as
    // empty text.
    EXPECT_EQ(s.Line(0), QByteArray());
    EXPECT_EQ(s.Line(13), QByteArray());
}

TEST(MainSettings, SplitsEveryLineEnd)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<QByteArray> lines;
    };
    // A line end closes a line and does not open another, so "1\r\n2" and "1\r\n2\r\n" both give
    // two lines. CR directly followed by LF is one end; in any other order each counts by itself.
    // "1\r\n\r\n\n\r3\r\n" therefore has three empty lines between 1 and 3, closed by CR LF, LF
    // and CR. The last case passes its length, 11, because a plain C string would stop at the zero
    // byte inside it.
    const Case cases[] = {
        {"CR LF", "1\r\n2\r\n3\r\n", {"1", "2", "3"}},
        {"LF", "1\n2\n3\n", {"1", "2", "3"}},
        {"CR", "1\r2\r3\r", {"1", "2", "3"}},
        {"mixed", "1\r\n2\n3\r4", {"1", "2", "3", "4"}},
        {"no last line end", "1\r\n2", {"1", "2"}},
        {"empty lines kept", "1\r\n\r\n\n\r3\r\n", {"1", "", "", "", "3"}},
        {"LF CR is two ends", "1\n\r2", {"1", "", "2"}},
        {"empty file", "", {}},
        {"only a line end", "\r\n", {""}},
        {"bytes kept as they are", QByteArray("59\xb0N\r\n\x80\x00\xff\r\n", 11), {"59\xb0N", QByteArray("\x80\x00\xff", 3)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMainSettings::SplitLines(c.bytes), c.lines) << c.name;
}

TEST(MainSettings, ParsesDecimalIntegersOnly)
{
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Accepted is an optional minus followed by digits only, within the range of int. Leading
    // zeros do not mean octal, and blanks, a plus sign, fractions, exponents and hex give no
    // value. The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not
    // fit an int.
    const Case cases[] = {
        {"59", 59},       {"-18", -18},    {"00", 0},          {"0", 0},
        {"-0", 0},        {"", std::nullopt}, {"-", std::nullopt}, {"1.5", std::nullopt},
        {"0.5", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"+1", std::nullopt},
        {"1e3", std::nullopt}, {"0x10", std::nullopt}, {"2147483647", 2147483647},
        {"2147483648", std::nullopt}, {"-2147483648", -2147483647 - 1}, {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt}, {"5\xb0", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMainSettings::ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(MainSettings, UsableRowsAndIntegers)
{
    struct Case {
        const char* name;
        int line;
        QByteArray text;
        int rows, fallback;
        int row;
    };
    const Case cases[] = {
        {"a row of the list", 1, "0", 180, 89, 0},
        {"the last row", 1, "179", 180, 89, 179},
        {"past the list: built-in", 1, "180", 180, 89, 59},
        {"negative: built-in", 1, "-1", 180, 89, 59},
        {"not a number: built-in", 4, "x", 25, 12, 12},
        {"empty: built-in", 8, "", 100, 0, 0},
        {"hundredths past the list", 9, "100", 100, 0, 0},
        {"built-in -18 is no row: 00 E", 2, "-18", 362, 181, 181},
        {"unusable longitude: 00 E", 2, "abc", 362, 181, 181},
        {"usable longitude", 2, "361", 362, 181, 361},
    };
    for (const Case& c : cases) {
        TMainSettings s;
        s.SetLine(c.line, c.text);
        EXPECT_EQ(s.UsableRow(c.line, c.rows, c.fallback), c.row) << c.name;
    }

    struct IntCase {
        int line;
        QByteArray text;
        int value;
    };
    const IntCase ints[] = {{3, "-7", -7}, {3, "x", 1}, {3, "", 1}, {5, "1", 1}, {5, "yes", 0}, {5, "0.5", 0}};
    for (const IntCase& c : ints) {
        TMainSettings s;
        s.SetLine(c.line, c.text);
        EXPECT_EQ(s.UsableInteger(c.line), c.value) << "line " << c.line << " \"" << c.text.constData() << '"';
    }
}

// Every line that holds a row, with the list the window reads it into: a line names a row by the
// row's number in decimal; one that names none takes the row of its built-in text, and where that
// names none either (the longitude's "-18"), the neutral row the window passes.
TEST(MainSettings, EachRowLineFallsBackByTheSameRule)
{
    struct RowLine {
        TMainSettings::TLine line;
        const char* list;
        int rows, neutral;
        int builtInRow; // the row the built-in text names, -1 for none
    };
    // The neutral row matters only for the longitude, the one line here whose built-in text names
    // no row. For latitude the two differ, 59 against 89, so a mix-up of them would show.
    const RowLine rowLines[] = {
        {TMainSettings::LatDegreeIndex, "latitude degrees", 180, 89, 59},
        {TMainSettings::LongDegreeIndex, "longitude degrees", 362, 181, -1},
        {TMainSettings::TimeZoneIndex, "time zones", 25, 12, 12},
        {TMainSettings::LatFractionIndex, "latitude hundredths", 100, 0, 0},
        {TMainSettings::LongFractionIndex, "longitude hundredths", 100, 0, 0},
    };
    // Texts by what they name: a row of the list given by its number, or nothing (-1).
    struct Text {
        // Text and expected row are functions of the list's length, so that one table can express
        // the last row or one past it for lists of 25 to 362 rows.
        const char* what;
        std::function<QByteArray(int rows)> text;
        std::function<int(int rows)> names;
    };
    // Wrap a constant in a function that ignores the row count, for the texts that are the same
    // for every list.
    const auto fixed = [](const char* t) { return [t](int) { return QByteArray(t); }; };
    const auto row = [](int r) { return [r](int) { return r; }; };
    const auto none = [](int) { return -1; };
    // Row 7 exists in the shortest list too, which has 25 rows. The malformed texts are built
    // around 5, a valid row everywhere and nobody's fallback, so a parser that let "+5" or "5.0"
    // through would answer 5 and be noticed.
    const Text texts[] = {
        {"the first row", fixed("0"), row(0)},
        {"row 7", fixed("7"), row(7)},
        {"leading zeros", fixed("007"), row(7)},
        {"minus zero", fixed("-0"), row(0)},
        {"the last row", [](int rows) { return QByteArray::number(rows - 1); }, [](int rows) { return rows - 1; }},
        {"one past the last row", [](int rows) { return QByteArray::number(rows); }, none},
        {"far past the last row", [](int rows) { return QByteArray::number(rows + 1000); }, none},
        {"minus one", fixed("-1"), none},
        {"a negative row number", [](int rows) { return QByteArray::number(-(rows - 1)); }, none},
        {"the lowest integer", fixed("-2147483648"), none},
        {"past the integers", fixed("2147483648"), none},
        {"empty", fixed(""), none},
        {"not a number", fixed("x"), none},
        {"a plus sign", fixed("+5"), none},
        {"a blank before", fixed(" 5"), none},
        {"a blank after", fixed("5 "), none},
        {"a fraction", fixed("5.0"), none},
        {"a degree sign", fixed("5\xb0"), none},
    };
    for (const RowLine& l : rowLines) {
        // What an unusable text must give for this line: 59 for latitude degrees, 181 for
        // longitude degrees, 12 for the time zone and 0 for both hundredths.
        const int fallback = l.builtInRow >= 0 ? l.builtInRow : l.neutral;
        for (const Text& t : texts) {
            TMainSettings s;
            s.SetLine(l.line, t.text(l.rows));
            const int named = t.names(l.rows);
            EXPECT_EQ(s.UsableRow(l.line, l.rows, l.neutral), named >= 0 ? named : fallback)
                << l.list << ", " << t.what << " \"" << s.Line(l.line).constData() << '"';
        }
        // A line missing from the store is its built-in text.
        TMainSettings built;
        EXPECT_EQ(built.UsableRow(l.line, l.rows, l.neutral), fallback) << l.list << ", built in";
    }
}

TEST_F(SettingsFile, LoadReplacesTheLinesAndKeepsExtraOnes)
{
    // Each of the first twelve lines holds its own number, so a line that was lost or shifted
    // shows at once. The last one starts with a byte that is not valid UTF-8 by itself, so
    // decoding the text on the way would alter it.
    write("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\nextra one\n\xb0 extra two\n");
    TMainSettings s;
    ASSERT_TRUE(s.Load(path()));
    ASSERT_EQ(s.Lines().size(), 14);
    for (int line = 1; line <= 12; ++line)
        EXPECT_EQ(s.Line(line), QByteArray::number(line));
    EXPECT_EQ(s.Line(13), QByteArray("extra one"));
    EXPECT_EQ(s.Line(14), QByteArray("\xb0 extra two"));
}

TEST_F(SettingsFile, ShortFileKeepsTheBuiltInTextOfMissingLines)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int given;
    };
    // The third case has no line end after its last line, which still has to count as the
    // eleventh.
    const Case cases[] = {{"empty", "", 0}, {"three lines", "170\r\n5\r\n-3\r\n", 3}, {"eleven", "1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1", 11}};
    for (const Case& c : cases) {
        write(c.bytes);
        TMainSettings s;
        ASSERT_TRUE(s.Load(path())) << c.name;
        ASSERT_EQ(s.Lines().size(), 12) << c.name;
        const QList<QByteArray> given = TMainSettings::SplitLines(c.bytes);
        // Lines the file gives win over the built-in text even if they would not be usable as a
        // row, such as "-3": Load keeps the text, and its use is judged later.
        for (int line = 1; line <= 12; ++line)
            EXPECT_EQ(s.Line(line), line <= c.given ? given.at(line - 1) : TMainSettings::BuiltIn(line))
                << c.name << ", line " << line;
    }
}

TEST_F(SettingsFile, FailedLoadKeepsTheLines)
{
    TMainSettings s;
    // Differs from the built-in "12", so a failed Load that reset the store to its built-in lines
    // would be caught as well as one that emptied it.
    s.SetLine(TMainSettings::TimeZoneIndex, "20");
    const QList<QByteArray> before = s.Lines();
    EXPECT_FALSE(s.Load(path())) << "no file";
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("mfpref.ini")));
    EXPECT_FALSE(s.Load(path())) << "a folder in the file's place";
    EXPECT_EQ(s.Lines(), before);
}

TEST_F(SettingsFile, RoundTripIsByteExact)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray longLine(100000, 'x');
    QByteArray binary;
    // All byte values except the two that would split the line, so 254 bytes, the zero byte among
    // them.
    for (int i = 0; i < 256; ++i)
        if (i != '\r' && i != '\n')
            binary += char(i);
    // A byte-exact result needs input in the form Save writes: at least twelve lines, each closed
    // by CR LF. The next test covers input that Save has to complete or convert. Unusable values
    // such as "0.5" and "-5" must survive too.
    const Case cases[] = {
        {"twelve lines", "0\r\n181\r\n-5\r\n7\r\n1\r\n1\r\n0.5\r\n33\r\n7\r\n1\r\n0\r\n1\r\n"},
        {"Windows-1252 and extra lines", "59\xb0N\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n\xe5\xe4\xf6\r\n\r\n"},
        {"every byte but line ends", binary + "\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n"},
        {"a line of 100000 characters", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n" + longLine + "\r\n"},
    };
    for (const Case& c : cases) {
        write(c.bytes);
        TMainSettings s;
        ASSERT_TRUE(s.Load(path())) << c.name;
        // With the original gone, the comparison below can only see what Save wrote.
        ASSERT_TRUE(QFile::remove(path()));
        ASSERT_TRUE(s.Save(path())) << c.name;
        EXPECT_EQ(read(), c.bytes) << c.name;
    }
}

TEST_F(SettingsFile, SaveWritesEveryLineWithCrLf)
{
    struct Case {
        const char* name;
        QByteArray in, out;
    };
    // The one line of the short file stays, and the eleven missing ones are written out as their
    // built-in texts.
    const Case cases[] = {
        {"LF lines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n"},
        {"CR lines, no last end", "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n"},
        {"short file", "7\n", "7\r\n-18\r\n1\r\n12\r\n0\r\n0\r\n0\r\n00\r\n00\r\n0\r\n0\r\n0\r\n"},
    };
    for (const Case& c : cases) {
        write(c.in);
        TMainSettings s;
        ASSERT_TRUE(s.Load(path())) << c.name;
        ASSERT_TRUE(s.Save(path())) << c.name;
        EXPECT_EQ(read(), c.out) << c.name;
    }
}

TEST_F(SettingsFile, SaveWritesChangedLinesAndReplacesTheOldFile)
{
    write("old\r\n");
    TMainSettings s;
    s.SetLine(TMainSettings::WeekStart, "1");
    s.SetLine(TMainSettings::LongDegreeIndex, "181");
    ASSERT_TRUE(s.Save(path()));
    EXPECT_EQ(read(), QByteArray("59\r\n181\r\n1\r\n12\r\n0\r\n0\r\n0\r\n00\r\n00\r\n1\r\n0\r\n0\r\n"));
    EXPECT_EQ(folder(), QStringList{QStringLiteral("mfpref.ini")}) << "no temporary file is left behind";
}

TEST_F(SettingsFile, DefaultNameIsInTheWorkingDirectory)
{
    // The working directory belongs to the whole process, so it is put back before any assertion
    // that can return early. That is why the outcomes of Save and Load are held in variables and
    // checked only afterwards.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    TMainSettings saved;
    saved.SetLine(TMainSettings::CoordinateFormat, "1");
    const bool ok = saved.Save();
    TMainSettings loaded;
    const bool loadedOk = loaded.Load();
    QDir::setCurrent(previous);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(loadedOk);
    EXPECT_EQ(loaded.Lines(), saved.Lines());
    EXPECT_TRUE(QFile::exists(path()));
}

TEST_F(SettingsFile, FailedSaveWithAFolderInTheFilesPlaceKeepsIt)
{
    // The inner folder makes the outer one non-empty, so the test can tell a folder left alone
    // from one removed and made again.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("mfpref.ini/inside")));
    TMainSettings s;
    EXPECT_FALSE(s.Save(path()));
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("mfpref.ini/inside"))).isDir());
    EXPECT_EQ(folder(), QStringList{QStringLiteral("mfpref.ini")}) << "no temporary file is left behind";
}

TEST_F(SettingsFile, SaveThroughALinkWritesOnlyARegularFile)
{
    // A settings file kept elsewhere behind a link is written where the link points; anything
    // but a regular file there is left alone, so a link can never make Save replace a pipe or a
    // device with a file of settings.
    const QString target = dir.filePath(QStringLiteral("target"));
    struct Case {
        const char* name;
        std::function<void()> make; // creates the link's target, if any
        bool saved;
        std::function<bool()> targetIntact;
    };
    // Uses lstat, which looks at the name without opening it; opening a pipe that has no writer
    // for reading would block the test.
    const auto isFifo = [&] {
        struct stat st {};
        return ::lstat(QFile::encodeName(target).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    };
    const Case cases[] = {
        {"a regular file", [&] { QFile f(target); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }, true,
         [&] { return QFileInfo(target).isFile() && !QFileInfo(target).isSymLink(); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0); }, false, isFifo},
        {"a folder", [&] { ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("target"))); }, false,
         [&] { return QFileInfo(target).isDir(); }},
    };
    for (const Case& c : cases) {
        // Names the case in failures that come from inside make(), whose own assertions do not say
        // which case is running.
        SCOPED_TRACE(c.name);
        c.make();
        ASSERT_TRUE(QFile::link(target, path()));
        TMainSettings s;
        EXPECT_EQ(s.Save(path()), c.saved);
        EXPECT_TRUE(QFileInfo(path()).isSymLink()) << "the link stays a link";
        EXPECT_TRUE(c.targetIntact());
        if (c.saved) {
            // Read through the target's own name, to prove that the bytes landed there and not in
            // a new file at the link's name.
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), s.Serialized());
        }
        // QDir::System is needed for the pipe to be listed; with it the expected list is the same
        // for all three cases.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
                  (QStringList{QStringLiteral("mfpref.ini"), QStringLiteral("target")}))
            << "no temporary file is left behind";
        // Clears the folder for the next case whatever kind of target this one made. The link goes
        // first, then rmdir takes a folder and remove takes a file or pipe; the call that does not
        // fit the kind simply fails.
        QFile::remove(path());
        QDir(dir.path()).rmdir(QStringLiteral("target"));
        QFile::remove(target);
    }
}

TEST_F(SettingsFile, FailedWriteKeepsTheOldFile)
{
    // Root ignores permissions but not the file-size limit: a write past it stops short.
    struct Case {
        const char* name;
        rlim_t limit;
        int longLine; // length of a twelfth line that makes the file large; 0 keeps it small
    };
    // The built-in lines with their line ends come to 42 bytes, so a limit of 8 cuts the small
    // file short. In the second case the first eleven lines take 39 bytes, so 4096 falls well
    // inside the twelfth.
    const Case cases[] = {
        {"stops after a few bytes of a small file", 8, 0},
        {"stops inside a long line", 4096, 64 * 1024},
    };
    const QByteArray old = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n";
    for (const Case& c : cases) {
        write(old);
        TMainSettings s;
        if (c.longLine > 0)
            s.SetLine(12, QByteArray(c.longLine, 'x'));
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
        // an error that Save can report, so this has to come before the limit is lowered.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit changes. The hard limit stays, so the process may raise the soft one
        // again afterwards.
        small.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool ok = s.Save(path());
        // The limit holds for every file the process writes, so it covers the Save call alone and
        // is lifted before the checks, which may write output of their own.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(read(), old) << c.name;
        EXPECT_EQ(folder(), QStringList{QStringLiteral("mfpref.ini")}) << c.name << ": no temporary file is left behind";
    }
}

TEST_F(SettingsFile, AnyFileLoadsWithoutHarm)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray megabyte;
    megabyte.reserve(1 << 20);
    for (int i = 0; megabyte.size() < (1 << 20); ++i)
        megabyte += char((i * 7919) & 0xff);
    const Case cases[] = {
        {"a megabyte of binary", megabyte},
        {"one line of 100000 characters", QByteArray(100000, '9')},
        {"only line ends", QByteArray(5000, '\n')},
        {"NUL bytes", QByteArray(300, '\0')},
    };
    for (const Case& c : cases) {
        write(c.bytes);
        TMainSettings s;
        ASSERT_TRUE(s.Load(path())) << c.name;
        EXPECT_GE(s.Lines().size(), 12) << c.name;
        EXPECT_EQ(s.Lines(), [&] {
            QList<QByteArray> l = TMainSettings::SplitLines(c.bytes);
            while (l.size() < 12)
                l.append(TMainSettings::BuiltIn(l.size() + 1));
            return l;
        }()) << c.name;
        // Longitude is the hardest line for this check: its built-in text names no row, so
        // whatever the bytes hold, the answer may have to come from the neutral 181.
        const int row = s.UsableRow(TMainSettings::LongDegreeIndex, 362, 181);
        EXPECT_GE(row, 0) << c.name;
        EXPECT_LT(row, 362) << c.name;
    }
}

TEST_F(SettingsFile, OnlyASmallRegularFileIsRead)
{
    // Each stands where the file should be; none may block, exhaust memory or change the lines.
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    // Returns a maker for a file of the given size, so the two cases of oversized files differ
    // only in a number.
    const auto sized = [](qint64 size) {
        return [size](const QString& path) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(size)); // a sparse file of NUL bytes: no line ends at all
        };
    };
    // Each kind would fail in its own way if it were read: the FIFO would block, /dev/zero would
    // never end, and /dev/null would look like an empty file, which is a valid settings file and
    // would replace the lines with the built-in ones.
    const Case cases[] = {
        {"a FIFO with no writer", [](const QString& path) { ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"a symbolic link to /dev/zero", [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }},
        {"a symbolic link to /dev/null", [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path)); }},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }},
        {"one byte over the limit", sized(TMainSettings::MaxFileSize + 1)},
        {"50 MB", sized(50 * 1000 * 1000)},
        {"a dangling symbolic link", [](const QString& path) { ASSERT_TRUE(QFile::link(path + ".none", path)); }},
        {"a Unix socket", [](const QString& path) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             ASSERT_GE(fd, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray name = QFile::encodeName(path);
             // A socket address has room for only a short path. Strictly less leaves a byte for
             // the closing zero, which is already there because the address was zeroed.
             ASSERT_LT(std::size_t(name.size()), sizeof address.sun_path);
             std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
             // It is bind that creates the name in the folder.
             ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ASSERT_EQ(::listen(fd, 1), 0);
             ::close(fd); // the name stays
         }},
    };
    for (const Case& c : cases) {
        // A folder of its own for each case, so that pipes, links and sockets need no clearing up
        // between cases.
        QTemporaryDir place;
        const QString file = place.filePath(QStringLiteral("mfpref.ini"));
        c.make(file);
        TMainSettings s;
        s.SetLine(TMainSettings::TimeZoneIndex, "20");
        const QList<QByteArray> before = s.Lines();
        EXPECT_FALSE(s.Load(file)) << c.name;
        EXPECT_EQ(s.Lines(), before) << c.name;
    }

    // A symbolic link to a small regular file is read as that file; the limit itself is readable.
    write(QByteArray(TMainSettings::MaxFileSize - 4, '\n') + "7\r\n");
    TMainSettings s;
    ASSERT_TRUE(s.Load(path())) << "a file of exactly the limit";
    // Each of the MaxFileSize - 4 line ends closes one empty line, and the "7" makes one more.
    EXPECT_EQ(s.Lines().size(), TMainSettings::MaxFileSize - 4 + 1);
    EXPECT_EQ(s.Lines().last(), QByteArray("7"));
    write("33\r\n");
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    ASSERT_TRUE(QFile::link(path(), link));
    ASSERT_TRUE(s.Load(link));
    EXPECT_EQ(s.Line(1), QByteArray("33"));
}

// What lies at the name is known before anything is opened: a FIFO, also behind a link, is never
// opened, so a program at its other end (or a device that acts when opened) notices nothing.
TEST_F(SettingsFile, AFifoAtTheNameIsNeverOpened)
{
    struct Case {
        const char* name;
        bool throughALink;
    };
    const Case cases[] = {{"a FIFO at the name", false}, {"a link to a FIFO", true}};
    for (const Case& c : cases) {
        QTemporaryDir place;
        const QString file = place.filePath(QStringLiteral("mfpref.ini"));
        // Either the FIFO stands at the settings name itself, or it stands beside it and the name
        // is a link to it. The watch is always on the FIFO's own path.
        const QString fifo = c.throughALink ? place.filePath(QStringLiteral("pipe")) : file;
        ASSERT_TRUE(MakeFifo(fifo)) << c.name;
        if (c.throughALink) {
            ASSERT_TRUE(QFile::link(fifo, file)) << c.name;
        }
        TFifoWatch watch(fifo);
        // If the writer were not yet waiting, it could miss a reader that came and went, and the
        // check after Load would prove nothing.
        ASSERT_TRUE(watch.Waiting()) << c.name << ": the writer never came to wait";
        TMainSettings s;
        s.SetLine(TMainSettings::TimeZoneIndex, "20");
        const QList<QByteArray> before = s.Lines();
        EXPECT_FALSE(s.Load(file)) << c.name;
        // Asked only after Load has returned, because the question itself ends the writer's wait.
        EXPECT_FALSE(watch.ReaderCame()) << c.name << ": the FIFO was opened";
        EXPECT_EQ(s.Lines(), before) << c.name;
    }
}

// The name may come to lead elsewhere between the look at the file and its reading: what is read
// is the file that was looked at, or nothing; never what was put there in between. Without the
// process's view of its own descriptors (no /proc) the name is opened again, and a file that is
// not the one looked at is not read.
TEST_F(SettingsFile, TheFileReadIsTheOneLookedAt)
{
    enum TSwap { swFileRenamedOver, swFifoRenamedOver, swLinkTurnedToAFifo };
    struct Case {
        const char* name;
        TSwap swap;
    };
    const Case cases[] = {
        {"another file renamed over it", swFileRenamedOver},
        {"a FIFO renamed over it", swFifoRenamedOver},
        {"the link it was now leading to a FIFO", swLinkTurnedToAFifo},
    };
    struct Way {
        const char* name;
        // On Linux /proc/self/fd/ lists the process's open descriptors. The other path does not
        // exist, which forces Load onto its second way.
        QByteArray descriptors;
        bool checkedFileRead; // else: nothing read
    };
    const Way ways[] = {{"with /proc", "/proc/self/fd/", true}, {"without /proc", "/nowhere/fd/", false}};
    for (const Way& way : ways) {
        for (const Case& c : cases) {
            const std::string what = std::string(way.name) + ", " + c.name;
            QTemporaryDir place;
            const QString file = place.filePath(QStringLiteral("mfpref.ini"));
            const QString original = place.filePath(QStringLiteral("original.ini"));
            const QString other = place.filePath(QStringLiteral("other"));
            {
                // For the link case the content goes into original.ini and the settings name
                // becomes a link to it. The inner block closes the file, so the bytes are on disk
                // before Load looks.
                QFile f(c.swap == swLinkTurnedToAFifo ? original : file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << what;
                f.write("33\r\n");
            }
            if (c.swap == swLinkTurnedToAFifo) {
                ASSERT_TRUE(QFile::link(original, file)) << what;
            }
            // Held outside the callback that creates it, so the writer keeps waiting while Load
            // goes on after the swap. It stays empty when a plain file is swapped in.
            std::unique_ptr<TFifoWatch> watch;
            TMainSettings::TLoadPath how;
            how.DescriptorFolder = way.descriptors;
            // Load runs this between its look at the file and the reading. A failed ASSERT in here
            // leaves only the callback, and Load then carries on.
            how.AfterCheck = [&] {
                if (c.swap == swFileRenamedOver) {
                    QFile f(other);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write("99\r\n");
                } else {
                    ASSERT_TRUE(MakeFifo(other));
                    watch = std::make_unique<TFifoWatch>(other);
                    ASSERT_TRUE(watch->Waiting());
                    if (c.swap == swLinkTurnedToAFifo) {
                        // A link cannot be created over an existing name, so it is made beside it
                        // and renamed into place. rename replaces the old link itself and does not
                        // follow it.
                        ASSERT_TRUE(QFile::link(other, place.filePath(QStringLiteral("link"))));
                        ASSERT_EQ(::rename(QFile::encodeName(place.filePath(QStringLiteral("link"))).constData(),
                                           QFile::encodeName(file).constData()),
                                  0);
                        // The FIFO has to stay under its own name here, because the new link
                        // points to it; the rename below would move it away.
                        return;
                    }
                }
                // rename swaps the file in one step, so the name never goes missing and Load
                // cannot fail merely for want of a file.
                ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
            };
            TMainSettings s;
            s.SetLine(TMainSettings::TimeZoneIndex, "20");
            const QList<QByteArray> before = s.Lines();
            const bool loaded = s.Load(file, how);
            EXPECT_EQ(loaded, way.checkedFileRead) << what;
            EXPECT_EQ(s.Line(1), way.checkedFileRead ? QByteArray("33") : before.at(0)) << what;
            EXPECT_EQ(s.Line(TMainSettings::TimeZoneIndex), way.checkedFileRead ? QByteArray("12") : QByteArray("20"))
                << what;
            // Asked only with /proc, where the file already looked at is read through its
            // descriptor. On the other way the name is opened again, so the FIFO may well see a
            // reader although nothing is read from it.
            if (watch && way.checkedFileRead) {
                EXPECT_FALSE(watch->ReaderCame()) << what << ": the FIFO put in its place was opened";
            }
        }
    }
}

TEST_F(SettingsFile, LeadingByteOrderMarkIsSkipped)
{
    const QByteArray mark = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray line1, line2;
    };
    const Case cases[] = {
        {"before line 1", mark + "0\r\n181\r\n", "0", "181"},
        {"alone", mark, "59", "-18"},
        {"before an empty line 1", mark + "\r\n5\r\n", "", "5"},
        {"two marks: the second is line 1's", mark + mark + "0\r\n", mark + "0", "-18"},
        {"not at the start: kept", "0\r\n" + mark + "181\r\n", "0", mark + "181"},
        {"part of a mark: kept", "\xEF\xBB" "0\r\n", "\xEF\xBB" "0", "-18"},
    };
    for (const Case& c : cases) {
        write(c.bytes);
        TMainSettings s;
        ASSERT_TRUE(s.Load(path())) << c.name;
        EXPECT_EQ(s.Line(1), c.line1) << c.name;
        EXPECT_EQ(s.Line(2), c.line2) << c.name;
        // Saved and read back, the lines are the same: the saved file starts with a mark only to
        // carry one that line 1 itself begins with.
        ASSERT_TRUE(s.Save(path())) << c.name;
        EXPECT_EQ(read().startsWith(mark), c.line1.startsWith(mark)) << c.name;
        TMainSettings again;
        ASSERT_TRUE(again.Load(path())) << c.name;
        EXPECT_EQ(again.Lines(), s.Lines()) << c.name;
    }
}
