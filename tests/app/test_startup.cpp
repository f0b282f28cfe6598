// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up from the settings file (or without one), the second start-up phase one second
// later, the marker's blinking, the Save action and "Start Program Minimized".
#include "behaviour_fixture.h"

#include "DateUtils.h"
#include "TTimer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A window started in its own empty folder, with or without a settings file there.
class Startup : public testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
    // fixture that is not ready.
    void SetUp() override { ASSERT_TRUE(Window.Ready()); }
    // The window goes first, while the rest of the fixture it was built with still exists.
    void TearDown() override { Form.reset(); }

    // A new window on the file (none: no file); it is not shown yet.
    void Start(const std::optional<QByteArray>& file)
    {
        // ASSERT_TRUE returns without a value on failure, so this helper has to stay void.
        Window.Start(file, false);
        ASSERT_TRUE(Window.Placed);
    }
    // Settings lines joined with CR LF, each replaced where a change is given.
    static QByteArray File(std::initializer_list<std::pair<int, QByteArray>> changes, const QByteArray& end = "\r\n")
    {
        // Begins with the built-in text of each line, so a test names only the lines it cares
        // about. File({{2, "181"}}) is the built-in file with a usable longitude row.
        QList<QByteArray> lines;
        for (int line = 1; line <= TMainSettings::LineCount; ++line)
            lines << TMainSettings::BuiltIn(line);
        // Line numbers count from 1 and the list from 0. A number must lie between 1 and
        // LineCount, and of two changes to one line the later holds.
        for (const auto& [line, text] : changes)
            lines[line - 1] = text;
        // join() puts the line end between lines only; the added one also closes the last line, as
        // in a file the window saves.
        return lines.join(end) + end;
    }
    QString Row(const char* list) const
    {
        // The list is looked up by its Qt object name. The name must exist and a row must be
        // selected, because neither result is checked before it is used.
        auto* box = Form->findChild<TListBox*>(QString::fromLatin1(list));
        return box->Item(box->ItemIndex());
    }
    int Index(const char* list) const { return Form->findChild<TListBox*>(QString::fromLatin1(list))->ItemIndex(); }
    QByteArray Line(int line) const { return Form->Memospara.Line(line); }
    int VisiblePictures() const
    {
        // isHidden() reports the widget's own hidden flag, not whether it is on screen, so the
        // count also works while the window itself has not been shown.
        int shown = 0;
        for (int number = 1; number <= 28; ++number)
            shown += Form->MoonPicture(number)->isHidden() ? 0 : 1;
        return shown;
    }

    // Must stay declared before the two references below, which are bound to its members when the
    // fixture is constructed.
    TWindowFixture Window;
    TMessageRecorder& Recorder = Window.Recorder;
    // A reference to the owning pointer, not to the window: it still names the current window
    // after Start or a test has put a new one there.
    std::unique_ptr<TForm1>& Form = Window.Form;
};

const QString Deg(QChar(0x00B0));

} // namespace

// Each value here comes from the built-in lines alone, after they have passed the same row checks
// as a file's lines.
TEST_F(Startup, WithoutAFileTheBuiltInLinesHold)
{
    Start(std::nullopt);
    EXPECT_EQ(Recorder.Messages, QStringList{QStringLiteral("An error occurred while loading preferences")});
    // Latitude rows 0 to 89 run from 89° to 0° north and rows 90 to 179 from 0° to 89° south, so
    // row 59 is 89 - 59 = 30°N.
    EXPECT_EQ(Row("ListLat1"), "30" + Deg + "N") << "line 1 \"59\"";
    // Longitude rows 0 to 180 run from 180° to 0° west and rows 181 to 361 from 0° to 180° east.
    // Row 181, taken when the line names no row, is therefore 0° on the east side.
    EXPECT_EQ(Row("ListLong1"), "00" + Deg + "E") << "line 2 \"-18\" names no row";
    EXPECT_EQ(Row("ListLat2"), QStringLiteral("00"));
    EXPECT_EQ(Row("ListLong2"), QStringLiteral("00"));
    // The zone in hours is the row less 12, so row 12 is zone 0, row 0 is -12 and row 24 is +12.
    EXPECT_EQ(Index("ListBox3"), 12);
    EXPECT_EQ(Form->State.TimeOffset, 0.0) << "the zone list shows zone 0, no box is ticked";
    EXPECT_EQ(Line(3), QByteArray("0")) << "the built-in whole hours give way to the zone shown";
    EXPECT_EQ(Line(2), QByteArray("181")) << "the row taken instead is written back";
    EXPECT_EQ(Form->State.StartupDone, 0);
    EXPECT_EQ(Form->State.MinimizePending, 0);
    EXPECT_EQ(Form->State.HiddenInTray, 0);
    EXPECT_FALSE(Form->State.MapPointed);
    EXPECT_EQ(Form->State.ShownSlot, 1);
    // Timer4 is armed with one second and has not fired yet: its first tick is the second start-up
    // phase, which is why StartupDone is still 0 above.
    EXPECT_TRUE(Form->Timer4->Enabled());
    EXPECT_EQ(Form->Timer4->Interval(), 1000);
    EXPECT_TRUE(Form->Timer1->Enabled()) << "the animation towards today's picture";
    EXPECT_EQ(Form->ZKCalendar->StartOfWeek(), dowSunday);
    EXPECT_EQ(Form->RadioGroup1->ItemIndex(), 0);
    // The picture and icon of slots 1 … 31, as the slot table lists them.
    const int pictureOfSlot[31] = {24, 25, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 12, 13,
                                   13, 14, 14, 15, 16, 17, 18, 19, 27, 20, 21, 22, 23, 26, 28};
    // PhaseSlots is indexed by the slot number itself, the table above by slot - 1. Pictures 12,
    // 13 and 14 each serve two slots, which is how 28 pictures fill 31 slots.
    for (int slot = 1; slot <= 31; ++slot) {
        const auto& entry = Form->State.PhaseSlots[static_cast<std::size_t>(slot)];
        EXPECT_EQ(entry.Picture, Form->MoonPicture(pictureOfSlot[slot - 1])) << slot;
        EXPECT_EQ(entry.Icon, Form->PhaseIcon(pictureOfSlot[slot - 1])) << slot;
    }
}

TEST_F(Startup, LinesSetTheListsBoxesAndOffset)
{
    struct Case {
        const char* what;
        QByteArray file;
        QString lat1, long1;
        int lat2, long2, zone;
        bool summer, fish, halfHour, monday, minutes;
        double offset;
    };
    const Case cases[] = {
        {"every line set",
         File({{1, "10"}, {2, "200"}, {3, "3"}, {4, "14"}, {5, "1"}, {6, "1"}, {7, "0.5"}, {8, "25"}, {9, "75"},
               {10, "1"}, {12, "1"}}),
         "79" + Deg + "N", "19" + Deg + "E", 25, 75, 14, true, true, true, true, true, 3.5},
        {"LF line ends", File({{1, "100"}, {2, "0"}, {4, "0"}}, "\n"), "10" + Deg + "S", "180" + Deg + "W", 0, 0, 0,
         false, false, false, false, false, -12.0},
        {"CR line ends", File({{1, "179"}, {2, "361"}, {4, "24"}, {8, "99"}}, "\r"), "89" + Deg + "S",
         "180" + Deg + "E", 99, 0, 24, false, false, false, false, false, 12.0},
        {"summer time replaces the first offset", File({{3, "3"}, {5, "1"}}), "30" + Deg + "N", "00" + Deg + "E", 0,
         0, 12, true, false, false, false, false, 1.0},
        {"half hour replaces the first offset", File({{3, "5"}, {4, "8"}, {7, "0.5"}}), "30" + Deg + "N",
         "00" + Deg + "E", 0, 0, 8, false, false, true, false, false, -3.5},
        {"no box: the zone alone, whatever line 3 holds", File({{3, "5"}, {4, "8"}}), "30" + Deg + "N",
         "00" + Deg + "E", 0, 0, 8, false, false, false, false, false, -4.0},
        {"any week start but \"0\" is Monday", File({{10, "x"}}), "30" + Deg + "N", "00" + Deg + "E", 0, 0, 12, false,
         false, false, true, false, 0.0},
        {"exact texts only", File({{5, "01"}, {6, "yes"}, {7, "0.50"}, {11, " 1"}, {12, "1 "}}), "30" + Deg + "N",
         "00" + Deg + "E", 0, 0, 12, false, false, false, false, false, 0.0}, // "01" ticks no box: no hour
    };
    for (const Case& c : cases) {
        Start(c.file);
        // A file that could be read gives no message, even when its texts tick no box.
        EXPECT_TRUE(Recorder.Messages.isEmpty()) << c.what;
        EXPECT_EQ(Row("ListLat1"), c.lat1) << c.what;
        EXPECT_EQ(Row("ListLong1"), c.long1) << c.what;
        EXPECT_EQ(Index("ListLat2"), c.lat2) << c.what;
        EXPECT_EQ(Index("ListLong2"), c.long2) << c.what;
        EXPECT_EQ(Index("ListBox3"), c.zone) << c.what;
        EXPECT_EQ(Form->Checksommar->Checked(), c.summer) << c.what;
        EXPECT_EQ(Form->Checkfiske->Checked(), c.fish) << c.what;
        EXPECT_EQ(Form->Check05->Checked(), c.halfHour) << c.what;
        EXPECT_EQ(Form->ZKCalendar->StartOfWeek(), c.monday ? dowMonday : dowSunday) << c.what;
        EXPECT_EQ(Form->RadioGroup1->ItemIndex(), c.minutes ? 1 : 0) << c.what;
        // The minute lists belong to the second choice of RadioGroup1; with the first choice this
        // one is hidden.
        EXPECT_EQ(Form->Listlatdeg->isHidden(), !c.minutes) << c.what;
        EXPECT_DOUBLE_EQ(Form->State.TimeOffset, c.offset) << c.what;
        EXPECT_FALSE(Form->CheckStart->Checked()) << c.what;
        EXPECT_TRUE(Form->Timer4->Enabled()) << c.what;
    }
}

TEST_F(Startup, UnusableLinesTakeUsableRows)
{
    // The expected values are mostly the fallback rows: 59 and 181 for the degrees, 0 for the
    // minutes and 12 for the zone.
    struct Case {
        const char* what;
        QByteArray file;
        int lat1, long1, lat2, long2, zone;
        double offset;
    };
    const Case cases[] = {
        {"not numbers", File({{1, "abc"}, {2, "x"}, {4, "zone"}, {8, "1.5"}, {9, ""}}), 59, 181, 0, 0, 12, 0.0},
        {"rows outside their lists", File({{1, "180"}, {2, "362"}, {4, "25"}, {8, "100"}, {9, "-1"}}), 59, 181, 0, 0,
         12, 0.0},
        {"negative rows", File({{1, "-1"}, {2, "-18"}, {4, "-3"}}), 59, 181, 0, 0, 12, 0.0},
        {"numbers too long for an integer", File({{1, "99999999999999999999"}, {3, "123456789012"}}), 59, 181, 0, 0,
         12, 0.0},
        {"offset lines that are no numbers", File({{3, "one"}, {5, "?"}}), 59, 181, 0, 0, 12, 0.0},
        {"offsets no zone or box can give", File({{3, "2147483647"}, {5, "7"}}), 59, 181, 0, 0, 12, 0.0},
        {"whole hours just outside", File({{3, "-13"}}), 59, 181, 0, 0, 12, 0.0},
        {"whole hours 13 against zone 0", File({{3, "13"}}), 59, 181, 0, 0, 12, 0.0},
        {"whole hours -12 against zone 0", File({{3, "-12"}}), 59, 181, 0, 0, 12, 0.0},
    };
    for (const Case& c : cases) {
        Start(c.file);
        EXPECT_EQ(Index("ListLat1"), c.lat1) << c.what;
        EXPECT_EQ(Index("ListLong1"), c.long1) << c.what;
        EXPECT_EQ(Index("ListLat2"), c.lat2) << c.what;
        EXPECT_EQ(Index("ListLong2"), c.long2) << c.what;
        EXPECT_EQ(Index("ListBox3"), c.zone) << c.what;
        EXPECT_DOUBLE_EQ(Form->State.TimeOffset, c.offset) << c.what;
        EXPECT_TRUE(Form->Timer4->Enabled()) << c.what << ": start-up completed";
    }
}

// Only survival is asked for here: whatever the bytes are, each list ends with a selected row and
// both start-up phases finish.
TEST_F(Startup, AnyFileStartsTheWindow)
{
    QByteArray binary;
    // 7919 is odd, so 256 successive values of i give each byte value once. The 4096 bytes thus
    // hold NUL, CR, LF and all other values 16 times, and are the same on each run.
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 7919) & 0xFF));
    // The length 5 in the NUL case is needed: without it QByteArray would stop at the first NUL
    // and the file would begin with a plain "5". The megabyte case has no line end at all, so it
    // is one single line.
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"empty", QByteArray()},
        {"only line ends", QByteArray("\r\n\r\n\n\r")},
        {"binary", binary},
        {"a megabyte", QByteArray(1 << 20, '7')},
        {"a line of 100000 characters", QByteArray(100000, '1') + "\r\n" + File({})},
        {"NUL bytes", QByteArray("5\0" "9\r\n", 5) + File({})},
    };
    for (const auto& c : cases) {
        // An empty QByteArray is still a file, one of zero bytes; only std::nullopt stands for no
        // file.
        Start(c.file);
        // The selected row itself is left open, since it depends on what the bytes happen to
        // spell; a list without a selection would give a negative index.
        for (const char* list : {"ListLat1", "ListLong1", "ListLat2", "ListLong2", "ListBox3", "ListBox1", "ListBox2"})
            EXPECT_GE(Index(list), 0) << c.what << ": " << list;
        EXPECT_TRUE(Form->Timer4->Enabled()) << c.what;
        // The tick is called directly, so the test does not wait the real second.
        Form->Timer4Timer();
        EXPECT_EQ(Form->State.StartupDone, 1) << c.what;
    }
}

TEST_F(Startup, AFolderWhereTheFileShouldBeIsAnUnreadableFile)
{
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("mfpref.ini")));
    // The window is constructed directly because Start takes the contents of a file, and here the
    // folder has to stay where the file would be.
    Form = std::make_unique<TForm1>(&Recorder);
    EXPECT_EQ(Recorder.Messages, QStringList{QStringLiteral("An error occurred while loading preferences")});
    EXPECT_EQ(Line(1), QByteArray("59"));
}

TEST_F(Startup, SecondPhaseAndBlinkingMarker)
{
    Start(File({{2, "181"}}));
    Form->show(); // as the program shows it: a marker nobody can see does not blink
    ASSERT_FALSE(Form->prick->isHidden());
    struct Tick {
        bool prickShown;
        int interval;
    };
    // The interval set at a tick is the time until the next one: the marker stays hidden for 3000
    // ms and shown for 1000 ms. The first tick hides it, because it is already visible from the
    // start.
    const Tick ticks[] = {{false, 3000}, {true, 1000}, {false, 3000}, {true, 1000}};
    for (std::size_t i = 0; i < std::size(ticks); ++i) {
        Form->Timer4Timer();
        // Later ticks come through the same handler and must leave StartupDone at 1.
        EXPECT_EQ(Form->State.StartupDone, 1) << "tick " << i;
        EXPECT_EQ(!Form->prick->isHidden(), ticks[i].prickShown) << "tick " << i;
        EXPECT_EQ(Form->Timer4->Interval(), ticks[i].interval) << "tick " << i;
        EXPECT_TRUE(Form->Timer4->Enabled());
    }
    EXPECT_EQ(Form->State.HiddenInTray, 0) << "no start minimized";
    EXPECT_EQ(Form->State.MinimizePending, 0);
}

// Start-up only notes the wish in MinimizePending. The first Timer4 tick turns it into
// HiddenInTray, and whether the window then hides, waits or minimizes depends on the notification
// area.
TEST_F(Startup, StartMinimized)
{
    // When the notification area comes: at once, while the start waits for it, or never.
    enum class Tray { AtFirstTick, FourSecondsLate, Never };
    for (Tray tray : {Tray::AtFirstTick, Tray::FourSecondsLate, Tray::Never}) {
        SCOPED_TRACE(static_cast<int>(tray));
        Start(File({{2, "181"}, {11, "1"}}));
        // The lambda below captures this variable by reference, so setting it to true later makes
        // the area appear to the running window.
        bool trayAvailable = tray == Tray::AtFirstTick;
        // Replaced before the first tick, which is where the answer is first needed; afterwards
        // the tick would already have asked the real desktop.
        Form->NotificationAreaAvailable = [&] { return trayAvailable; };
        Form->show();
        EXPECT_TRUE(Form->CheckStart->Checked());
        EXPECT_EQ(Form->State.MinimizePending, 1);
        // The picture waits for the second phase in a minimized start, unlike the normal start,
        // where Timer1 already runs after the first phase.
        EXPECT_FALSE(Form->Timer1->Enabled()) << "no picture before the first tick";
        EXPECT_EQ(VisiblePictures(), 0);
        EXPECT_EQ(Line(11), QByteArray("1"));

        Form->Timer4Timer();
        EXPECT_EQ(Form->State.MinimizePending, 0);
        // The flag records that the start was meant to go to the tray. It is 1 in all three cases,
        // even while the window is still on screen and waiting.
        EXPECT_EQ(Form->State.HiddenInTray, 1);
        EXPECT_EQ(Form->State.StartupDone, 1);
        EXPECT_TRUE(Form->Timer1->Enabled()) << "the animation runs behind the hidden window";
        if (tray == Tray::AtFirstTick) {
            EXPECT_TRUE(Form->isHidden());
            EXPECT_FALSE(Form->WaitingForNotificationArea());
        } else {
            EXPECT_FALSE(Form->isHidden()) << "the window stays while the start waits for a notification area";
            EXPECT_FALSE(Form->isMinimized());
            EXPECT_TRUE(Form->WaitingForNotificationArea());
        }
        // MinimizePending was used up by the first tick, so this one has nothing left to hide and
        // only goes on with the normal ticking.
        Form->Timer4Timer();
        EXPECT_EQ(Form->State.HiddenInTray, 1) << "only the first tick hides";

        if (tray == Tray::FourSecondsLate) {
            trayAvailable = true;
            // The change is reported by hand after the answer has changed, since the window asks
            // NotificationAreaAvailable again when told.
            Form->NotificationAreaChanged();
            EXPECT_TRUE(Form->isHidden()) << "hidden into the notification area as soon as it comes";
            EXPECT_FALSE(Form->WaitingForNotificationArea());
        } else if (tray == Tray::Never) {
            // Stands for the end of the waiting time. Hiding without a tray icon would leave the
            // user no way back to the window, so it is minimized instead.
            Form->TrayWaitTimer();
            EXPECT_FALSE(Form->WaitingForNotificationArea());
            EXPECT_FALSE(Form->isHidden()) << "no notification area: the window must stay reachable";
            EXPECT_TRUE(Form->isMinimized());
            EXPECT_EQ(Form->State.HiddenInTray, 1);
        }
    }
}

TEST_F(Startup, StartMinimizedBoxWritesItsLineOnly)
{
    Start(File({{2, "181"}}));
    Form->show();
    const struct {
        bool checked;
        const char* line;
    } steps[] = {{true, "1"}, {false, "0"}, {true, "1"}};
    for (const auto& step : steps) {
        // A click needs both halves: a press with the left button held, then a release with no
        // button held any more. Both points lie inside the box, in its own and in global
        // coordinates.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 7), Form->CheckStart->mapToGlobal(QPointF(5, 7)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 7), Form->CheckStart->mapToGlobal(QPointF(5, 7)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so events on the stack are fine
        // and the result can be checked on the next lines.
        QApplication::sendEvent(Form->CheckStart, &press);
        QApplication::sendEvent(Form->CheckStart, &release);
        EXPECT_EQ(Form->CheckStart->Checked(), step.checked);
        EXPECT_EQ(Line(11), QByteArray(step.line));
        EXPECT_EQ(Form->State.MinimizePending, 0) << "nothing else changes until the next start";
    }
}

TEST_F(Startup, SaveWritesTheLinesAsTheyAre)
{
    // Lines as the window itself would write them, an extra line and a Windows-1252 byte included.
    const QByteArray file = "59\r\n181\r\n1\r\n13\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\nextra \xB0 line\r\n";
    Start(file);
    Form->ButtonSparaClick();
    // The single message also shows that the start itself reported nothing.
    EXPECT_EQ(Recorder.Messages, QStringList{QStringLiteral("Settings saved")});
    QFile saved(QStringLiteral("mfpref.ini"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Compared as raw bytes, so a text conversion of the 0xB0 byte or a change of line ends would
    // show up, as would a dropped thirteenth line.
    EXPECT_EQ(saved.readAll(), file);

    Form->Memospara.SetLine(TMainSettings::WeekStart, "1");
    Form->ButtonSparaClick();
    QFile again(QStringLiteral("mfpref.ini"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // Splitting at LF leaves the CR on each piece. Thirteen ended lines give thirteen pieces and
    // an empty fourteenth, so a missing or doubled last line end changes the count.
    const QList<QByteArray> lines = again.readAll().split('\n');
    ASSERT_EQ(lines.size(), 14) << "thirteen lines, each ended";
    EXPECT_EQ(lines[9], QByteArray("1\r"));
    EXPECT_TRUE(lines.last().isEmpty());
}

TEST_F(Startup, FailedSaveKeepsTheOldFile)
{
    const QByteArray file = File({{2, "181"}});
    Start(file);
    // Makes the lines in memory differ from the file, so a save that got through would be visible
    // in the comparison below.
    Form->Memospara.SetLine(TMainSettings::WeekStart, "1");

    // Writes into files stop after a few bytes (this works for root too); the save must fail whole.
    std::signal(SIGXFSZ, SIG_IGN);
    // The full old limit is kept so that it can be put back. With SIGXFSZ ignored, a write past
    // the limit returns an error instead of ending the test process.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges could not raise it again.
    rlimit small = previous;
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Form->ButtonSparaClick();
    // Put back before any check: the limit holds for the whole process and would also cut off
    // files that the test run itself writes.
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_EQ(Recorder.Messages, QStringList{QStringLiteral("An error occurred during saving settings")});
    QFile kept(QStringLiteral("mfpref.ini"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), file) << "the old file is as it was";
    // Hidden files are listed as well, so a temporary file with a leading dot would be found too.
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("mfpref.ini")})
        << "no half-written file is left beside it";
    EXPECT_EQ(Form->Memospara.Line(TMainSettings::WeekStart), QByteArray("1")) << "the lines in memory stay";
}

TEST_F(Startup, FailedSaveWhereAFolderStandsInTheWay)
{
    // The inner folder makes mfpref.ini a folder that is not empty, which neither a plain remove
    // nor a rename over it can replace.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("mfpref.ini/inside")));
    Form = std::make_unique<TForm1>(&Recorder);
    // Loading has already failed on the folder and left its message; without this the list below
    // would hold two.
    Recorder.Messages.clear();
    Form->ButtonSparaClick();
    EXPECT_EQ(Recorder.Messages, QStringList{QStringLiteral("An error occurred during saving settings")});
    EXPECT_TRUE(QFileInfo(QStringLiteral("mfpref.ini/inside")).isDir()) << "what stood there is untouched";
    // Only files are listed, so the folder itself does not count and the list has to be empty.
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList()) << "no stray file is left";
}

namespace {

// The day and place the shown times are compared on: 30°N (line 1 "59"), 16°E (line 2 "197").
constexpr int ShownYear = 2026, ShownMonth = 12, ShownDay = 3;

// Turns a caption into 24-hour text. Comparing strings makes a failed check print readable times.
std::string ShownTime(const QString& label)
{
    return UsTimeOf(label).toString(QStringLiteral("HH:mm:ss")).toStdString();
}

// A time of day as the window shows it: rounded to the millisecond, the milliseconds dropped.
std::string TimeOfDay(TDateTime t)
{
    // The time is formatted by UsTime and read back the way a caption is, so both sides of a
    // comparison lose the same fraction of a second.
    return UsTimeOf(UsTime(t)).toString(QStringLiteral("HH:mm:ss")).toStdString();
}

} // namespace

// The offset always equals zone row less 12, plus 1 for summer time, plus 0.5 for the half hour.
// The cases check that against contradicting lines, then that the lines written back describe the
// same state when read again.
TEST_F(Startup, TheOffsetIsTheOneTheZoneControlsShow)
{
    // Row 197 is 197 - 181 = 16°E.
    const QByteArray place = "197";
    struct Case {
        const char* what;
        std::optional<QByteArray> file;
        int row;
        bool summer, halfHour;
        double offset;
        const char *line3, *line5, *line7;
        bool unchanged; // a file the window wrote itself: every line stays as it was
    };
    const Case cases[] = {
        {"no file", std::nullopt, 12, false, false, 0.0, "0", "0", "0", false},
        {"the built-in lines as a file", File({}), 12, false, false, 0.0, "0", "0", "0", false},
        {"summer-time line 2", File({{2, place}, {4, "11"}, {5, "2"}}), 11, false, false, -1.0, "-1", "0", "0", false},
        {"summer-time line 7", File({{2, place}, {4, "11"}, {5, "7"}}), 11, false, false, -1.0, "-1", "0", "0", false},
        {"largest summer-time line with the half hour", File({{2, place}, {4, "24"}, {5, "2147483647"}, {7, "0.5"}}),
         24, false, true, 12.5, "12", "0", "0.5", false},
        {"smallest summer-time line with the half hour", File({{2, place}, {4, "0"}, {5, "-2147483648"}, {7, "0.5"}}),
         0, false, true, -11.5, "-11", "0", "0.5", false},
        {"extreme whole-hour and summer-time lines",
         File({{2, place}, {3, "2147483647"}, {4, "24"}, {5, "-2147483648"}}), 24, false, false, 12.0, "12", "0", "0",
         false},
        {"summer-time line 01", File({{2, place}, {5, "01"}}), 12, false, false, 0.0, "0", "0", "0", false},
        {"half-hour line x", File({{2, place}, {4, "13"}, {7, "x"}}), 13, false, false, 1.0, "1", "0", "0", false},
        {"half-hour line 0.50", File({{2, place}, {4, "13"}, {7, "0.50"}}), 13, false, false, 1.0, "1", "0", "0", false},
        {"half-hour line empty", File({{2, place}, {4, "8"}, {7, ""}}), 8, false, false, -4.0, "-4", "0", "0", false},
        {"half-hour line 1", File({{2, place}, {4, "8"}, {5, "1"}, {7, "1"}}), 8, true, false, -3.0, "-3", "1", "0",
         false},
        {"whole-hour line against the zone", File({{2, place}, {3, "5"}, {4, "8"}}), 8, false, false, -4.0, "-4", "0",
         "0", false},
        {"smallest whole-hour line", File({{2, place}, {3, "-2147483648"}, {4, "13"}, {5, "1"}}), 13, true, false, 2.0,
         "2", "1", "0", false},
        {"largest whole-hour line, both boxes", File({{2, place}, {3, "2147483647"}, {4, "24"}, {5, "1"}, {7, "0.5"}}),
         24, true, true, 13.5, "13", "1", "0.5", false},
        {"saved: zone 0", File({{2, place}, {8, "0"}, {9, "0"}, {3, "0"}}), 12, false, false, 0.0, "0", "0", "0", true},
        {"saved: -4 with the half hour", File({{2, place}, {8, "0"}, {9, "0"}, {3, "-3"}, {4, "8"}, {7, "0.5"}}), 8, false, true, -3.5, "-3",
         "0", "0.5", true},
        {"saved: -4 with both boxes", File({{2, place}, {8, "0"}, {9, "0"}, {3, "-2"}, {4, "8"}, {5, "1"}, {7, "0.5"}}), 8, true, true, -2.5,
         "-2", "1", "0.5", true},
        {"saved: -1 with the half hour", File({{2, place}, {8, "0"}, {9, "0"}, {3, "0"}, {4, "11"}, {7, "0.5"}}), 11, false, true, -0.5, "0",
         "0", "0.5", true},
        {"saved: +5 with the half hour", File({{2, place}, {8, "0"}, {9, "0"}, {3, "5"}, {4, "17"}, {7, "0.5"}}), 17, false, true, 5.5, "5",
         "0", "0.5", true},
        {"saved: +12 with both boxes", File({{2, place}, {8, "0"}, {9, "0"}, {3, "13"}, {4, "24"}, {5, "1"}, {7, "0.5"}}), 24, true, true,
         13.5, "13", "1", "0.5", true},
    };
    const char* sixTimes[] = {"uppgang", "nedgang", "hogstupp", "soluppgang", "solnedgang", "solhogstupp"};
    for (const Case& c : cases) {
        // The start-up, then the day the times are compared on.
        Start(c.file);
        // Used after both starts, so the captions before and after the restart belong to the same
        // day. The added 0.5 is noon, as a TDateTime counts days and its fraction is the time of
        // day.
        const auto showDay = [&] {
            Form->Timer4Timer();
            Form->ZKCalendar->SetDate(DateUtils::EncodeDate(ShownYear, ShownMonth, ShownDay) + 0.5);
        };
        showDay();
        EXPECT_EQ(Index("ListBox3"), c.row) << c.what;
        EXPECT_EQ(Form->Checksommar->Checked(), c.summer) << c.what;
        EXPECT_EQ(Form->Check05->Checked(), c.halfHour) << c.what;
        // Exact comparison is sound here, because multiples of 0.5 have an exact binary form.
        EXPECT_EQ(Form->State.TimeOffset, c.offset) << c.what;
        EXPECT_EQ(Line(TMainSettings::WholeHourOffset), QByteArray(c.line3)) << c.what;
        EXPECT_EQ(Line(TMainSettings::TimeZoneIndex), QByteArray::number(c.row)) << c.what;
        EXPECT_EQ(Line(TMainSettings::SummerTime), QByteArray(c.line5)) << c.what;
        EXPECT_EQ(Line(TMainSettings::HalfHour), QByteArray(c.line7)) << c.what;
        // Only cases with a file are marked unchanged, so the optional holds a value when it is
        // dereferenced.
        if (c.unchanged) {
            EXPECT_EQ(Form->Memospara.Serialized(), *c.file) << c.what << ": a file the window wrote stays as it is";
        }

        // The Sun's transit is the engine's, shifted by the offset the controls show.
        TZKCalendar engine;
        // Adds the option for the astronomical data to those already set; the transit read below
        // is part of that data.
        engine.SetCalendarOptions(engine.CalendarOptions() + coCalcAstroData);
        engine.SetLatitude(Form->ZKCalendar->Latitude());
        engine.SetLongitude(Form->ZKCalendar->Longitude());
        engine.SetDate(Form->ZKCalendar->Date());
        // Uses the offset the case expects, not the one in the form. If the window worked with
        // another one, the two transits would differ by that amount.
        engine.UpdateCalendar(c.offset);
        EXPECT_EQ(ShownTime(Form->solhogstupp->Caption()), TimeOfDay(engine.AstroData().SunTransit))
            << c.what << ": " << Form->solhogstupp->Caption().toStdString();
        // A fixed time for the cases at 16°E with offset -1, since the check above uses the same
        // calendar class on both sides and would miss an error common to both. It is plausible:
        // noon less 64 minutes for 16° is 10:56, the Sun is about 10 minutes early in early
        // December, and one hour less gives about 09:46.
        if (c.file && c.file->contains("\r\n197\r\n") && c.row == 11 && !c.halfHour && !c.summer) {
            EXPECT_EQ(ShownTime(Form->solhogstupp->Caption()), "09:45:45") << c.what;
        }

        // Saved and started again: the same controls, the same times, the same lines.
        QStringList shown;
        for (const char* name : sixTimes)
            shown << Form->findChild<TLabel*>(QString::fromLatin1(name))->Caption();
        Form->ButtonSparaClick();
        const QByteArray saved = Form->Memospara.Serialized();
        // Replaces the window by a new one that starts from the lines just saved.
        Start(saved);
        showDay();
        // The save above recorded its own message, so this relies on Start leaving the recorder
        // empty before the new window loads.
        EXPECT_TRUE(Recorder.Messages.isEmpty()) << c.what;
        EXPECT_EQ(Index("ListBox3"), c.row) << c.what << ", read back";
        EXPECT_EQ(Form->State.TimeOffset, c.offset) << c.what << ", read back";
        // Lines already corrected by one start must not change in the next; otherwise the settings
        // would drift with each run.
        EXPECT_EQ(Form->Memospara.Serialized(), saved) << c.what << ", read back";
        QStringList again;
        for (const char* name : sixTimes)
            again << Form->findChild<TLabel*>(QString::fromLatin1(name))->Caption();
        EXPECT_EQ(again, shown) << c.what << ", read back";
    }
}

TEST_F(Startup, WhatStandsInTheFilesPlaceIsReadOnlyWhenItIsASmallFile)
{
    // None of them may block the start-up or exhaust memory: each gives the load message and the
    // built-in lines, and the start-up goes on.
    struct Case {
        const char* what;
        // Puts the object in place and tells whether that worked, so that a failed preparation is
        // not taken for a result of the start-up.
        std::function<bool()> make;
    };
    const QString name = QStringLiteral("mfpref.ini");
    // Opening a FIFO for reading normally waits for a writer, /dev/zero has no end, and the last
    // file would become fifty million lines. Each needs a different guard: the kind of the object
    // for the first three, the size for the last.
    const Case cases[] = {
        {"a FIFO", [&] { return mkfifo("mfpref.ini", 0600) == 0; }},
        {"a symbolic link to /dev/zero", [&] { return QFile::link(QStringLiteral("/dev/zero"), name); }},
        {"a folder", [&] { return QDir().mkdir(name); }},
        {"50 MB of empty lines",
         [&] {
             QFile f(name);
             return f.open(QIODevice::WriteOnly) && f.write(QByteArray(50 * 1000 * 1000, '\n')) == 50 * 1000 * 1000;
         }},
    };
    for (const Case& c : cases) {
        Form.reset();
        // Removes what the previous case left. remove() takes away a file, a FIFO or the link
        // itself, not its target; rmdir() takes the folder. The call that does not fit simply
        // fails, so the results are not checked.
        QFile::remove(name);
        QDir().rmdir(name);
        ASSERT_TRUE(c.make()) << c.what;
        Form = std::make_unique<TForm1>(&Recorder);
        EXPECT_EQ(Recorder.Messages, QStringList{QStringLiteral("An error occurred while loading preferences")}) << c.what;
        // These windows are constructed directly, not through Start, so the message has to be
        // cleared before the next case.
        Recorder.Messages.clear();
        EXPECT_EQ(Line(1), QByteArray("59")) << c.what;
        EXPECT_EQ(Index("ListBox3"), 12) << c.what;
        // Exactly the built-in lines are held: nothing read from the object was kept alongside
        // them.
        EXPECT_EQ(Form->Memospara.Lines().size(), TMainSettings::LineCount) << c.what;
        EXPECT_TRUE(Form->Timer4->Enabled()) << c.what << ": start-up completed";
    }
    Form.reset();
    QFile::remove(name);
}

TEST_F(Startup, ByteOrderMarkBeforeTheFirstLine)
{
    // The three bytes of the UTF-8 byte order mark.
    const QByteArray mark = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        QByteArray file;
        int lat1;
    };
    const Case cases[] = {
        {"one mark: line 1 is read", mark + File({{1, "0"}, {2, "181"}}), 0},
        {"two marks: line 1 holds no number", mark + mark + File({{1, "0"}, {2, "181"}}), 59},
    };
    for (const Case& c : cases) {
        Start(c.file);
        EXPECT_TRUE(Recorder.Messages.isEmpty()) << c.what;
        EXPECT_EQ(Index("ListLat1"), c.lat1) << c.what;
        EXPECT_EQ(Line(1), QByteArray::number(c.lat1)) << c.what << ": line 1 is written as its row";
        Form->ButtonSparaClick();
        QFile saved(QStringLiteral("mfpref.ini"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll().startsWith(QByteArray::number(c.lat1) + "\r\n181\r\n")) << c.what << ": no mark is saved";
    }
}

namespace {

// Seconds since the start of 1970 UTC, negative for earlier dates. FixedClock reads it at each
// call, so a test moves the clock by assigning here without setting the source again.
std::int64_t ClockSeconds = 0;
DateUtils::TClockReading FixedClock() { return {ClockSeconds, 0}; }

} // namespace

TEST_F(Startup, TodayIsTheClocksDateInEveryYearOfTheList)
{
    // Noon UTC, so that the local zone of the machine cannot move the day.
    struct Case {
        int year, month, day;
    };
    // 20 September 1677 and 12 April 2262 lie just outside what a signed 64-bit count of
    // nanoseconds from 1970 can hold, and noon on 31 December 1969 is -43200 seconds. The other
    // dates try both ends of the years and a date past 2400.
    const Case cases[] = {{1600, 1, 1}, {1601, 3, 5}, {1677, 9, 20}, {1969, 12, 31}, {2262, 4, 12}, {2998, 6, 30}, {2999, 12, 31}};
    // The old source is put back at the end of the test. Checks in between should stay EXPECT,
    // because a failed ASSERT in this body would return before that and leave later tests with the
    // fixed clock.
    const DateUtils::TClockSource previous = DateUtils::SetClockSource(FixedClock);
    for (const Case& c : cases) {
        std::tm noon{};
        // std::tm counts years from 1900 and months from 0, so 1600 is -300 and January is 0.
        noon.tm_year = c.year - 1900;
        noon.tm_mon = c.month - 1;
        noon.tm_mday = c.day;
        noon.tm_hour = 12;
        // timegm reads the fields as UTC, whereas mktime would apply the machine's zone.
        ClockSeconds = static_cast<std::int64_t>(timegm(&noon));
        Start(File({{2, "181"}}));
        const std::string what = std::to_string(c.year) + '-' + std::to_string(c.month) + '-' + std::to_string(c.day);
        EXPECT_EQ(Form->ZKCalendar->Year(), c.year) << what;
        EXPECT_EQ(Form->ZKCalendar->Month(), c.month) << what;
        EXPECT_EQ(Form->ZKCalendar->Day(), c.day) << what;
        // The year list's first scan stops at 2400, as it always has; the calendar holds the date.
        EXPECT_EQ(Row("ListBox1"), QString::number(std::min(c.year, 2400))) << what;
        // For 2998 and 2999 the month row is left unchecked; only the calendar's own date is
        // compared.
        if (c.year <= 2400) {
            EXPECT_EQ(Row("ListBox2"), QString::number(c.month)) << what;
        }
    }
    DateUtils::SetClockSource(previous);
}

// Also run under libfaketime at the ends of the year list, where the system's clock itself says
// 1601 or 2998.
TEST_F(Startup, TodayIsTheSystemClocksDate)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Local time, not UTC, because the window's date is compared with the user's day.
    ASSERT_NE(localtime_r(&now, &local), nullptr);
    Start(File({{2, "181"}}));
    // The time was taken before the window started, so a differing day is first put down to
    // midnight. The second reading settles it: a wrong date in the window still fails below.
    if (Form->ZKCalendar->Day() != local.tm_mday) { // midnight passed in between: read again
        const std::time_t later = std::time(nullptr);
        ASSERT_NE(localtime_r(&later, &local), nullptr);
    }
    EXPECT_EQ(Form->ZKCalendar->Year(), local.tm_year + 1900);
    EXPECT_EQ(Form->ZKCalendar->Month(), local.tm_mon + 1);
    EXPECT_EQ(Form->ZKCalendar->Day(), local.tm_mday);
    EXPECT_EQ(Row("ListBox1"), QString::number(std::min(local.tm_year + 1900, 2400)));
}

// Each box and choice that a settings line sets, with the one text that turns it on and texts
// close to it that must not: comparisons are exact and case-sensitive.
TEST_F(Startup, EachLinesExactTextAndItsNearMisses)
{
    struct Case {
        int line;
        std::vector<QByteArray> on, off;
    };
    const Case cases[] = {
        {5, {"1"}, {"0", "01", "1 ", " 1", "2", "-1", "1.0", "", "true", "1\t"}},
        {6, {"1"}, {"0", "01", "1 ", " 1", "2", "-1", "1.0", "", "yes"}},
        {7, {"0.5"}, {"0", ".5", "0.50", "0,5", "0.5 ", " 0.5", "00.5", "1", "0.6", "", "+0.5"}},
        {11, {"1"}, {"0", "01", "1 ", " 1", "2", "", "true"}},
        // Line 10 the other way round: only "0" is Sunday.
        {10, {"1", "00", " 0", "0 ", "", "x", "-0", "7"}, {"0"}},
        {12, {"1"}, {"0", "01", "1 ", " 1", "2", ""}},
    };
    const auto on = [this](int line) {
        switch (line) {
        case 5: return Form->Checksommar->Checked();
        case 6: return Form->Checkfiske->Checked();
        case 7: return Form->Check05->Checked();
        case 11: return Form->CheckStart->Checked();
        case 10: return Form->ZKCalendar->StartOfWeek() == dowMonday;
        default: return Form->RadioGroup1->ItemIndex() == 1;
        }
    };
    for (const Case& c : cases) {
        for (const bool expected : {true, false}) {
            // Each text gets a window of its own, so no state of an earlier text can carry over.
            for (const QByteArray& text : expected ? c.on : c.off) {
                const std::string what = "line " + std::to_string(c.line) + " \"" + text.toStdString() + '"';
                Start(File({{2, "181"}, {c.line, text}}));
                EXPECT_EQ(on(c.line), expected) << what;
                if (c.line == 11) {
                    EXPECT_EQ(Form->State.MinimizePending, expected ? 1 : 0) << what;
                }
                // The boxes that make up the offset leave their lines as the boxes show them.
                if (c.line == 5) {
                    // The line is rewritten from the box: "01" or "true" leaves the box off and is
                    // held as "0" afterwards.
                    EXPECT_EQ(Line(5), QByteArray(expected ? "1" : "0")) << what;
                    EXPECT_DOUBLE_EQ(Form->State.TimeOffset, expected ? 1.0 : 0.0) << what;
                }
                if (c.line == 7) {
                    EXPECT_EQ(Line(7), QByteArray(expected ? "0.5" : "0")) << what;
                    EXPECT_DOUBLE_EQ(Form->State.TimeOffset, expected ? 0.5 : 0.0) << what;
                }
            }
        }
    }
}

// A request to bring the window forward (a second start) that comes before the first Timer4 tick
// of a start-minimized start: the user asked for the window, so the tick must not hide it.
TEST_F(Startup, BroughtForwardBeforeAPendingStartMinimizedHide)
{
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "with a notification area" : "without one");
        Start(File({{2, "181"}, {11, "1"}}));
        Form->NotificationAreaAvailable = [tray] { return tray; };
        Form->show();
        // Lets the events queued by show() run first, so the request meets a window that is really
        // up.
        QApplication::processEvents();
        // The rest of the test only means something if the hide is still pending, that is, if
        // Timer4 has not ticked by itself yet.
        ASSERT_EQ(Form->State.MinimizePending, 1);
        Form->BringForward(QByteArray());
        // The request withdraws the pending hide at once, so the tick that follows has nothing to
        // carry out.
        EXPECT_EQ(Form->State.MinimizePending, 0);
        Form->Timer4Timer();
        // Runs events the tick may have queued, so a delayed hide or minimize would be seen by the
        // checks below.
        QApplication::processEvents();
        EXPECT_FALSE(Form->isHidden());
        EXPECT_FALSE(Form->isMinimized());
        EXPECT_EQ(Form->State.HiddenInTray, 0);
        EXPECT_FALSE(Form->WaitingForNotificationArea());
        EXPECT_EQ(Form->State.StartupDone, 1) << "the second phase still runs";
        EXPECT_TRUE(Form->Timer1->Enabled()) << "and the picture comes";
        EXPECT_EQ(Line(11), QByteArray("1")) << "the choice stays for the next start";
    }
}
