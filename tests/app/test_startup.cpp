// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up from the settings file (or without one), the second start-up phase one second
// later, the marker's blinking, the Save action and "Start Program Minimized".
#include "behaviour_fixture.h"

#include "Lunation.h"
#include "TTimer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

// A window started in its own empty folder, with or without a settings file there.
class Startup : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(Folder.path()));
    }
    void TearDown() override
    {
        Form.reset();
        QDir::setCurrent(Previous);
    }

    void Start(const std::optional<QByteArray>& file)
    {
        Form.reset();
        Recorder.Messages.clear();
        QFile::remove(QStringLiteral("mfpref.ini"));
        if (file) {
            QFile out(QStringLiteral("mfpref.ini"));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(*file), file->size());
        }
        Form = std::make_unique<TForm1>(&Recorder);
    }
    // Settings lines joined with CR LF, each replaced where a change is given.
    static QByteArray File(std::initializer_list<std::pair<int, QByteArray>> changes, const QByteArray& end = "\r\n")
    {
        QList<QByteArray> lines;
        for (int line = 1; line <= TMainSettings::LineCount; ++line)
            lines << TMainSettings::BuiltIn(line);
        for (const auto& [line, text] : changes)
            lines[line - 1] = text;
        return lines.join(end) + end;
    }
    QString Row(const char* list) const
    {
        auto* box = Form->findChild<TListBox*>(QString::fromLatin1(list));
        return box->Item(box->ItemIndex());
    }
    int Index(const char* list) const { return Form->findChild<TListBox*>(QString::fromLatin1(list))->ItemIndex(); }
    QByteArray Line(int line) const { return Form->Memospara.Line(line); }
    int VisiblePictures() const
    {
        int shown = 0;
        for (int number = 1; number <= 28; ++number)
            shown += Form->MoonPicture(number)->isHidden() ? 0 : 1;
        return shown;
    }

    QTemporaryDir Folder;
    QString Previous;
    TMessageRecorder Recorder;
    std::unique_ptr<TForm1> Form;
};

const QString Deg(QChar(0x00B0));

} // namespace

TEST_F(Startup, WithoutAFileTheBuiltInLinesHold)
{
    Start(std::nullopt);
    EXPECT_EQ(Recorder.Messages, QStringList{QStringLiteral("An error occurred while loading preferences")});
    EXPECT_EQ(Row("ListLat1"), "30" + Deg + "N") << "line 1 \"59\"";
    EXPECT_EQ(Row("ListLong1"), "00" + Deg + "E") << "line 2 \"-18\" names no row";
    EXPECT_EQ(Row("ListLat2"), QStringLiteral("00"));
    EXPECT_EQ(Row("ListLong2"), QStringLiteral("00"));
    EXPECT_EQ(Index("ListBox3"), 12);
    EXPECT_EQ(Form->State.TimeOffset, 1.0) << "line 3 + line 5, although the zone list shows zone 0";
    EXPECT_EQ(Line(2), QByteArray("181")) << "the row taken instead is written back";
    EXPECT_EQ(Form->State.StartupDone, 0);
    EXPECT_EQ(Form->State.MinimizePending, 0);
    EXPECT_EQ(Form->State.HiddenInTray, 0);
    EXPECT_FALSE(Form->State.MapPointed);
    EXPECT_EQ(Form->State.ShownSlot, 1);
    EXPECT_TRUE(Form->Timer4->Enabled());
    EXPECT_EQ(Form->Timer4->Interval(), 1000);
    EXPECT_TRUE(Form->Timer1->Enabled()) << "the animation towards today's picture";
    EXPECT_EQ(Form->ZKCalendar->StartOfWeek(), dowSunday);
    EXPECT_EQ(Form->RadioGroup1->ItemIndex(), 0);
    for (int slot = Lunation::FirstSlot; slot <= Lunation::LastSlot; ++slot) {
        const auto& entry = Form->State.PhaseSlots[static_cast<std::size_t>(slot)];
        EXPECT_EQ(entry.Picture, Form->MoonPicture(Lunation::PhaseSlot(slot).Picture)) << slot;
        EXPECT_EQ(entry.Icon, Form->PhaseIcon(Lunation::PhaseSlot(slot).Icon)) << slot;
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
         false, false, false, false, false, 1.0},
        {"CR line ends", File({{1, "179"}, {2, "361"}, {4, "24"}, {8, "99"}}, "\r"), "89" + Deg + "S",
         "180" + Deg + "E", 99, 0, 24, false, false, false, false, false, 1.0},
        {"summer time replaces the first offset", File({{3, "3"}, {5, "1"}}), "30" + Deg + "N", "00" + Deg + "E", 0,
         0, 12, true, false, false, false, false, 1.0},
        {"half hour replaces the first offset", File({{3, "5"}, {4, "8"}, {7, "0.5"}}), "30" + Deg + "N",
         "00" + Deg + "E", 0, 0, 8, false, false, true, false, false, -3.5},
        {"no box: lines 3 and 5 alone", File({{3, "5"}, {4, "8"}}), "30" + Deg + "N", "00" + Deg + "E", 0, 0, 8,
         false, false, false, false, false, 5.0},
        {"any week start but \"0\" is Monday", File({{10, "x"}}), "30" + Deg + "N", "00" + Deg + "E", 0, 0, 12, false,
         false, false, true, false, 1.0},
        {"exact texts only", File({{5, "01"}, {6, "yes"}, {7, "0.50"}, {11, " 1"}, {12, "1 "}}), "30" + Deg + "N",
         "00" + Deg + "E", 0, 0, 12, false, false, false, false, false, 2.0}, // "01" still counts as 1 hour
    };
    for (const Case& c : cases) {
        Start(c.file);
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
        EXPECT_EQ(Form->Listlatdeg->isHidden(), !c.minutes) << c.what;
        EXPECT_DOUBLE_EQ(Form->State.TimeOffset, c.offset) << c.what;
        EXPECT_FALSE(Form->CheckStart->Checked()) << c.what;
        EXPECT_TRUE(Form->Timer4->Enabled()) << c.what;
    }
}

TEST_F(Startup, UnusableLinesTakeUsableRows)
{
    struct Case {
        const char* what;
        QByteArray file;
        int lat1, long1, lat2, long2, zone;
        double offset;
    };
    const Case cases[] = {
        {"not numbers", File({{1, "abc"}, {2, "x"}, {4, "zone"}, {8, "1.5"}, {9, ""}}), 59, 181, 0, 0, 12, 1.0},
        {"rows outside their lists", File({{1, "180"}, {2, "362"}, {4, "25"}, {8, "100"}, {9, "-1"}}), 59, 181, 0, 0,
         12, 1.0},
        {"negative rows", File({{1, "-1"}, {2, "-18"}, {4, "-3"}}), 59, 181, 0, 0, 12, 1.0},
        {"numbers too long for an integer", File({{1, "99999999999999999999"}, {3, "123456789012"}}), 59, 181, 0, 0,
         12, 1.0},
        {"offset lines that are no numbers", File({{3, "one"}, {5, "?"}}), 59, 181, 0, 0, 12, 1.0},
        {"offsets no zone or box can give", File({{3, "2147483647"}, {5, "7"}}), 59, 181, 0, 0, 12, 1.0},
        {"whole hours just outside", File({{3, "-13"}}), 59, 181, 0, 0, 12, 1.0},
        {"the largest whole hours the controls give", File({{3, "13"}}), 59, 181, 0, 0, 12, 13.0},
        {"the smallest", File({{3, "-12"}}), 59, 181, 0, 0, 12, -12.0},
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

TEST_F(Startup, AnyFileStartsTheWindow)
{
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 7919) & 0xFF));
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
        Start(c.file);
        for (const char* list : {"ListLat1", "ListLong1", "ListLat2", "ListLong2", "ListBox3", "ListBox1", "ListBox2"})
            EXPECT_GE(Index(list), 0) << c.what << ": " << list;
        EXPECT_TRUE(Form->Timer4->Enabled()) << c.what;
        Form->Timer4Timer();
        EXPECT_EQ(Form->State.StartupDone, 1) << c.what;
    }
}

TEST_F(Startup, AFolderWhereTheFileShouldBeIsAnUnreadableFile)
{
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("mfpref.ini")));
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
    const Tick ticks[] = {{false, 3000}, {true, 1000}, {false, 3000}, {true, 1000}};
    for (std::size_t i = 0; i < std::size(ticks); ++i) {
        Form->Timer4Timer();
        EXPECT_EQ(Form->State.StartupDone, 1) << "tick " << i;
        EXPECT_EQ(!Form->prick->isHidden(), ticks[i].prickShown) << "tick " << i;
        EXPECT_EQ(Form->Timer4->Interval(), ticks[i].interval) << "tick " << i;
        EXPECT_TRUE(Form->Timer4->Enabled());
    }
    EXPECT_EQ(Form->State.HiddenInTray, 0) << "no start minimized";
    EXPECT_EQ(Form->State.MinimizePending, 0);
}

TEST_F(Startup, StartMinimized)
{
    for (bool trayAvailable : {true, false}) {
        Start(File({{2, "181"}, {11, "1"}}));
        int asked = 0;
        Form->NotificationAreaAvailable = [&] {
            ++asked;
            return trayAvailable;
        };
        Form->show();
        EXPECT_TRUE(Form->CheckStart->Checked());
        EXPECT_EQ(Form->State.MinimizePending, 1);
        EXPECT_FALSE(Form->Timer1->Enabled()) << "no picture before the first tick";
        EXPECT_EQ(VisiblePictures(), 0);
        EXPECT_EQ(Line(11), QByteArray("1"));

        Form->Timer4Timer();
        EXPECT_EQ(Form->State.MinimizePending, 0);
        EXPECT_EQ(Form->State.HiddenInTray, 1);
        EXPECT_EQ(Form->State.StartupDone, 1);
        EXPECT_TRUE(Form->Timer1->Enabled()) << "the animation runs behind the hidden window";
        EXPECT_EQ(asked, 1);
        if (trayAvailable) {
            EXPECT_TRUE(Form->isHidden());
        } else {
            EXPECT_FALSE(Form->isHidden()) << "no notification area: the window must stay reachable";
            EXPECT_TRUE(Form->isMinimized());
        }
        Form->Timer4Timer();
        EXPECT_EQ(asked, 1) << "only the first tick hides";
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
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 7), Form->CheckStart->mapToGlobal(QPointF(5, 7)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 7), Form->CheckStart->mapToGlobal(QPointF(5, 7)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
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
    EXPECT_EQ(Recorder.Messages, QStringList{QStringLiteral("Settings saved")});
    QFile saved(QStringLiteral("mfpref.ini"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), file);

    Form->Memospara.SetLine(TMainSettings::WeekStart, "1");
    Form->ButtonSparaClick();
    QFile again(QStringLiteral("mfpref.ini"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = again.readAll().split('\n');
    ASSERT_EQ(lines.size(), 14) << "thirteen lines, each ended";
    EXPECT_EQ(lines[9], QByteArray("1\r"));
    EXPECT_TRUE(lines.last().isEmpty());
}

TEST_F(Startup, FailedSaveKeepsTheOldFile)
{
    const QByteArray file = File({{2, "181"}});
    Start(file);
    Form->Memospara.SetLine(TMainSettings::WeekStart, "1");

    // Writes into files stop after a few bytes (this works for root too); the save must fail whole.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Form->ButtonSparaClick();
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_EQ(Recorder.Messages, QStringList{QStringLiteral("An error occurred during saving settings")});
    QFile kept(QStringLiteral("mfpref.ini"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), file) << "the old file is as it was";
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("mfpref.ini")})
        << "no half-written file is left beside it";
    EXPECT_EQ(Form->Memospara.Line(TMainSettings::WeekStart), QByteArray("1")) << "the lines in memory stay";
}

TEST_F(Startup, FailedSaveWhereAFolderStandsInTheWay)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("mfpref.ini/inside")));
    Form = std::make_unique<TForm1>(&Recorder);
    Recorder.Messages.clear();
    Form->ButtonSparaClick();
    EXPECT_EQ(Recorder.Messages, QStringList{QStringLiteral("An error occurred during saving settings")});
    EXPECT_TRUE(QFileInfo(QStringLiteral("mfpref.ini/inside")).isDir()) << "what stood there is untouched";
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList()) << "no stray file is left";
}
