// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The whole window, built once per process and started again for every input as the program
// starts: the settings path holds what the input says, the window returns to the state it was
// created in, and the start-up steps and the second start-up phase run. The user then picks zones,
// ticks boxes, picks places, dates and the start of week, and saves. After every step the window
// must agree with itself and with the engine: the start-up ticks each box exactly when its line
// as read holds the box's one text and sets each list to the row its line names (or the row a line
// that names none falls back to), the offset in use is the one the zone controls show, the lines
// say what the controls show, the shown times are the engine's for that offset, every message is
// the one the step must give, and a Save reads back as the lines held.
#include "FuzzInput.h"
#include "Settings.h"

#include "DateUtils.h"
#include "Lunation.h"
#include "TCheckBox.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TRadioGroup.h"
#include "TTimer.h"
#include "TimeFunc.h"
#include "ZKCal.h"
#include "nightglow3Unit.h"

#include "UserInput.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QAbstractButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

using FuzzInput::Fault;

namespace {

const QString LoadError = QStringLiteral("An error occurred while loading preferences");
const QString Saved = QStringLiteral("Settings saved");
const QString SaveError = QStringLiteral("An error occurred during saving settings");

// The one window of the process, in its own temporary folder, with its messages recorded.
TWindowFixture* Window = nullptr;
TMessageRecorder* Recorder = nullptr;
TForm1* Form = nullptr;
TCalendarOptions CreatedCalendarOptions;

// --- The user's hands -------------------------------------------------------------------------

// The pointer and key presses come from the tests' shared helpers (UserInput.h).

// A pick by the user: the list's own selection change, as a click or an arrow key makes it.
void PickRow(TListBox* list, int row)
{
    list->selectionModel()->setCurrentIndex(list->item(row), QItemSelectionModel::ClearAndSelect);
}

void Key(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The pointer over the map at (x, y): the event goes to whatever lies on top there (the dot,
// a label), as it would on the screen.
void PointAtMap(int x, int y, bool click)
{
    QWidget* top = Form->Panelmap->childAt(x, y);
    if (!top)
        return;
    const QPoint at = top->mapFrom(Form->Panelmap, QPoint(x, y));
    SendMouse(top, QEvent::MouseMove, at);
    if (click)
        ClickAt(top, at);
}

// --- What the window must agree with ---------------------------------------------------------

double ShownOffset()
{
    const int row = Form->ListBox3->ItemIndex();
    if (row < 0)
        Fault("the zone list shows no zone");
    return (row - 12) + (Form->Checksommar->Checked() ? 1.0 : 0.0) + (Form->Check05->Checked() ? 0.5 : 0.0);
}

QByteArray Number(long long value) { return QByteArray::number(value); }

// The lines that the controls decide, and the offset in use, must say what the controls show.
void CheckLinesAndOffset()
{
    const double offset = ShownOffset();
    if (Form->State.TimeOffset != offset)
        Fault("the offset in use is not the one the zone list and the boxes show");
    const TMainSettings& lines = Form->Memospara;
    if (lines.Lines().size() < TMainSettings::LineCount)
        Fault("the window holds fewer than twelve lines");
    if (lines.Line(TMainSettings::WholeHourOffset) != Number(static_cast<long long>(std::trunc(offset))))
        Fault("line 3 is not the shown offset truncated");
    if (lines.Line(TMainSettings::SummerTime) != (Form->Checksommar->Checked() ? "1" : "0"))
        Fault("line 5 does not say what the Summer Time box shows");
    if (lines.Line(TMainSettings::HalfHour) != (Form->Check05->Checked() ? "0.5" : "0"))
        Fault("line 7 does not say what the half-hour box shows");
    // The start-up writes line 4 again whatever it held (a number out of range, no number at all).
    if (lines.Line(TMainSettings::TimeZoneIndex) != Number(Form->ListBox3->ItemIndex()))
        Fault("line 4 does not name the row the zone list shows");
    if ((lines.Line(TMainSettings::ShowFishDays) == "1") != Form->Checkfiske->Checked())
        Fault("the fish-day box and line 6 disagree");
    if ((lines.Line(TMainSettings::StartProgramMinimized) == "1") != Form->CheckStart->Checked())
        Fault("the start-minimized box and line 11 disagree");
    const struct {
        int line;
        TListBox* list;
    } places[] = {{TMainSettings::LatDegreeIndex, Form->ListLat1},
                  {TMainSettings::LongDegreeIndex, Form->ListLong1},
                  {TMainSettings::LatFractionIndex, Form->ListLat2},
                  {TMainSettings::LongFractionIndex, Form->ListLong2}};
    for (const auto& place : places)
        if (place.list->ItemIndex() < 0 || lines.Line(place.line) != Number(place.list->ItemIndex()))
            Fault("a place line does not name the row its list shows");
    if ((lines.Line(TMainSettings::WeekStart) == "0") != (Form->ZKCalendar->StartOfWeek() == dowSunday))
        Fault("line 10 and the calendar's first day of the week disagree");
    if ((lines.Line(TMainSettings::CoordinateFormat) == "1") != (Form->RadioGroup1->ItemIndex() == 1))
        Fault("line 12 and the shown representation disagree");
}

// The place the lists show, as the calendar must have it: whole degrees from the degree row, the
// hundredths beside them and an extra thousandth that keeps the hemisphere.
void CheckPlace()
{
    const int lat = Form->ListLat1->ItemIndex();
    const int lon = Form->ListLong1->ItemIndex();
    const int h = Form->ListLat2->ItemIndex();
    const int n = Form->ListLong2->ItemIndex();
    const double latitude = lat < 90 ? (89 - lat) + 0.001 + h * 0.01 : (90 - lat) - 0.001 - h * 0.01;
    const double longitude = lon < 181 ? (180 - lon) + 0.001 + n * 0.01 : (181 - lon) - 0.001 - n * 0.01;
    if (Form->ZKCalendar->Latitude() != static_cast<float>(latitude)
        || Form->ZKCalendar->Longitude() != static_cast<float>(longitude))
        Fault("the calendar computes for another place than the lists show");
}

// The time of day of t as the labels show it: rounded to the millisecond, milliseconds dropped.
QString TimeText(TDateTime t, bool& atMidnight)
{
    long long ms = std::llround((t - std::floor(t)) * 86400000.0);
    atMidnight = ms >= 86400000;
    if (atMidnight)
        ms = 0;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)).toString(QStringLiteral("HH:mm:ss"));
}

bool SameTime(const QString& shown, TDateTime t)
{
    bool atMidnight = false;
    const QString text = TimeText(t, atMidnight);
    // A time a hair before midnight may show as the last second of the day instead.
    return shown == text || (atMidnight && shown == QStringLiteral("23:59:59"));
}

// The six times, straight from the engine for the calendar's local day, place and the shown
// offset; with withPhase also the illuminated percentage, which the phase display last wrote.
void CheckTimes(bool withPhase = true)
{
    const TZKCalendar* calendar = Form->ZKCalendar;
    const TDateTime date = calendar->Date();
    const long double lat = calendar->Latitude();
    const long double lon = calendar->Longitude();
    const long double shift = ShownOffset() / 24.0L;
    const TimeFunc::TLocalDayEvents moonDay = TimeFunc::LocalDayEvents(false, date, ShownOffset(), lat, lon);
    const TimeFunc::TLocalDayEvents sunDay = TimeFunc::LocalDayEvents(true, date, ShownOffset(), lat, lon);
    const TimeFunc::TDayEvent moon[3] = {moonDay.Rise, moonDay.Transit, moonDay.Set};
    const TimeFunc::TDayEvent sun[3] = {sunDay.Rise, sunDay.Transit, sunDay.Set};
    const TLabel* moonLabels[3] = {Form->uppgang, Form->hogstupp, Form->nedgang};
    const TLabel* sunLabels[3] = {Form->soluppgang, Form->solhogstupp, Form->solnedgang};
    // Each label: the local day's event at the shown offset, or "-" where the day has none.
    const auto check = [shift](const TimeFunc::TDayEvent& event, const TLabel* label) {
        if (!event.Found) {
            if (label->Caption() != QStringLiteral("-"))
                Fault("a time shows although the local day has no such event");
        } else if (!SameTime(label->Caption(), static_cast<TDateTime>(event.At + shift))) {
            Fault("a time is not the engine's for the local day at the shown offset");
        }
    };
    for (int i = 0; i < 3; ++i) {
        check(moon[i], moonLabels[i]);
        check(sun[i], sunLabels[i]);
    }
    // The phase display follows the calendar only while the month list agrees with it.
    const int monthRow = Form->ListBox2->ItemIndex();
    if (withPhase && monthRow >= 0 && monthRow + 1 == calendar->Month()) {
        const long double lit = TimeFunc::MoonIlluminatedFraction(static_cast<TDateTime>(std::floor(date) - shift));
        const QString percent = QString::number(Lunation::RoundHalfEven(lit * 100.0L)) + QLatin1Char('%');
        if (Form->ManFasVarde->Caption() != percent)
            Fault("the illuminated percentage is not the engine's for the shown offset");
    }
}

// Right after the start-up, each box and choice that a line sets is on exactly when the line as
// read (or built in) holds its one text: "1" for Summer Time, fish days, the minimized start and
// the minutes; "0.5" for the half hour; anything but "0" gives a Monday week.
void CheckBoxesAsTheLinesSay(const FuzzInput::TInput& input)
{
    const std::optional<QList<QByteArray>> read = FuzzInput::ExpectedLines(input);
    const auto line = [&](int n) { return read ? read->value(n - 1) : TMainSettings::BuiltIn(n); };
    if (Form->Checksommar->Checked() != (line(TMainSettings::SummerTime) == "1"))
        Fault("the Summer Time box is not ticked exactly when line 5 is \"1\"");
    if (Form->Check05->Checked() != (line(TMainSettings::HalfHour) == "0.5"))
        Fault("the half-hour box is not ticked exactly when line 7 is \"0.5\"");
    if (Form->Checkfiske->Checked() != (line(TMainSettings::ShowFishDays) == "1"))
        Fault("the fish-day box is not ticked exactly when line 6 is \"1\"");
    if (Form->CheckStart->Checked() != (line(TMainSettings::StartProgramMinimized) == "1")
        || Form->State.MinimizePending != (line(TMainSettings::StartProgramMinimized) == "1" ? 1 : 0))
        Fault("the minimized start is not set exactly when line 11 is \"1\"");
    if ((Form->ZKCalendar->StartOfWeek() == dowSunday) != (line(TMainSettings::WeekStart) == "0"))
        Fault("the week does not start on Sunday exactly when line 10 is \"0\"");
    if ((Form->RadioGroup1->ItemIndex() == 1) != (line(TMainSettings::CoordinateFormat) == "1"))
        Fault("degrees and minutes are not shown exactly when line 12 is \"1\"");
    const double offset = (Form->ListBox3->ItemIndex() - 12) + (line(TMainSettings::SummerTime) == "1" ? 1.0 : 0.0)
                        + (line(TMainSettings::HalfHour) == "0.5" ? 0.5 : 0.0);
    if (Form->State.TimeOffset != offset)
        Fault("the first offset is not the zone's plus the hours lines 5 and 7 tick");
}

// A line that holds a row of a list names that row when it is the row's number in decimal (an
// optional minus sign and digits only; leading zeros read as the number) and the list has such a
// row. Written from the settings format, not from the store's reading.
std::optional<long long> RowNamed(const QByteArray& text, int rows)
{
    long long value = 0;
    const char* end = text.constData() + text.size();
    const auto [stop, error] = std::from_chars(text.constData(), end, value, 10);
    if (error != std::errc() || stop != end || value < 0 || value >= rows)
        return std::nullopt;
    return value;
}

// Right after the start-up, each list that a line sets shows the row the line names; a line that
// names none falls back to the row its built-in text names, and where that names none either (the
// longitude's "-18") to the list's neutral row: 00°N, 00°E, zone 0 (UTC), hundredths 00.
void CheckRowsAsTheLinesSay(const FuzzInput::TInput& input)
{
    const std::optional<QList<QByteArray>> read = FuzzInput::ExpectedLines(input);
    const QString degree(QChar(0x00B0));
    const struct {
        int line;
        TListBox* list;
        int rows;             // the list's rows
        const char* builtIn;  // the line's built-in text
        int neutral;          // where neither names a row
        QString neutralText;  // what the neutral row shows
        const char* fault;
    } lines[] = {
        {1, Form->ListLat1, 180, "59", 89, QStringLiteral("00") + degree + QLatin1Char('N'),
         "the latitude list does not show the row line 1 falls back to"},
        {2, Form->ListLong1, 362, "-18", 181, QStringLiteral("00") + degree + QLatin1Char('E'),
         "the longitude list does not show the row line 2 falls back to"},
        {4, Form->ListBox3, 25, "12", 12, QStringLiteral("0 "), "the zone list does not show the row line 4 falls back to"},
        {8, Form->ListLat2, 100, "00", 0, QStringLiteral("00"),
         "the latitude's hundredths do not show the row line 8 falls back to"},
        {9, Form->ListLong2, 100, "00", 0, QStringLiteral("00"),
         "the longitude's hundredths do not show the row line 9 falls back to"},
    };
    for (const auto& l : lines) {
        if (l.list->Count() != l.rows || !l.list->Item(l.neutral).startsWith(l.neutralText))
            Fault("a list does not hold the rows the settings lines count in");
        const QByteArray text = read ? read->value(l.line - 1) : QByteArray(l.builtIn);
        const long long expected = RowNamed(text, l.rows).value_or(RowNamed(l.builtIn, l.rows).value_or(l.neutral));
        if (l.list->ItemIndex() != expected) {
            std::fprintf(stderr, "line %d \"%s\": row %d, not %lld\n", l.line, text.toPercentEncoding().constData(),
                         l.list->ItemIndex(), expected);
            Fault(l.fault);
        }
    }
}

void CheckAgreement()
{
    CheckLinesAndOffset();
    CheckPlace();
    if (Form->State.StartupDone == 1)
        CheckTimes();
}

void ExpectMessages(const QStringList& expected, const char* what)
{
    if (Recorder->Messages != expected) {
        std::fprintf(stderr, "messages:");
        for (const QString& text : Recorder->Messages)
            std::fprintf(stderr, " \"%s\"", text.toUtf8().constData());
        std::fprintf(stderr, "\n");
        Fault(what);
    }
    Recorder->Messages.clear();
}

// --- Start-up ----------------------------------------------------------------------------------

// Back to the state the window was created in, before its creation handler ran.
void ResetWindow()
{
    TForm1& f = *Form;
    f.State.StartupDone = 0; // no handler below refreshes on its own
    if (f.State.HiddenInTray == 1 || f.isHidden() || f.isMinimized())
        f.Open1Click();
    f.Timer1->SetEnabled(false);
    f.Timer4->SetEnabled(false);
    f.Timer4->SetInterval(1000);
    f.Timer3->SetEnabled(true);
    for (QCheckBox* box : {f.Checksommar, f.Check05, f.Checkfiske, f.CheckStart}) {
        const QSignalBlocker quiet(box);
        box->setChecked(false);
    }
    for (TListBox* list : {f.ListBox1, f.ListBox2, f.ListBox3, f.ListLat1, f.ListLong1, f.ListLat2, f.ListLong2,
                           f.Listlatdeg, f.Listlongdeg})
        list->SetItemIndex(-1);
    // The calendar's own refreshes find no month selected and do not reach the phase display.
    TZKCalendar* calendar = f.ZKCalendar;
    calendar->SetCalendarOptions(CreatedCalendarOptions);
    calendar->SetDate(DateUtils::Now());
    calendar->SetStartOfWeek(dowSunday);
    calendar->SetLatitude(150);
    calendar->SetLongitude(150);
    for (int day = 1; day <= 31; ++day)
        calendar->SetMarked(day, false);
    f.RadioGroup1->SetItemIndex(0);
    f.RadioGroup1Click(); // the decimal representation's lists and colours
    for (TLabel* label : {f.uppgang, f.hogstupp, f.nedgang, f.ManFasVarde, f.mandistans, f.soluppgang,
                          f.solhogstupp, f.solnedgang})
        label->SetCaption(QStringLiteral("1-"));
    f.Timer3Timer(); // the cross-hair hidden, in its first place
    f.vansterhoger1->move(0, 32);
    f.vansterhoger2->move(0, 34);
    f.uppner1->move(0, 0);
    f.uppner2->move(8, 0);
    f.Timer3->SetEnabled(true);
    f.latlongmap->SetCaption(QStringLiteral("----"));
    f.prick->move(180, 32);
    f.prick->show();
    for (TImage* face : {f.hideimg, f.exitimg, f.saveimg, f.changeimg})
        face->show();
    f.Timer5Timer();
    f.Memospara = TMainSettings();
    f.State = TMainWindowState();
}

// The clock the input sets: a moment between 1600-01-01 and 2999-12-31 (Universal Time).
DateUtils::TClockReading ClockReading = {};
DateUtils::TClockReading InputClock() { return ClockReading; }

void SetClock(int clock)
{
    if (clock == 0) {
        DateUtils::SetClockSource(nullptr);
        return;
    }
    constexpr std::int64_t First = -11676096000;  // 1600-01-01 00:00
    constexpr std::int64_t Span = 44179689600;    // up to 2999-12-31 00:00
    ClockReading.Seconds = First + Span / 65535 * clock;
    ClockReading.Nanoseconds = 0;
    DateUtils::SetClockSource(&InputClock);
}

// The calendar, set to now as it is when created, shows today by the input's clock as the C
// library reads it in the local zone.
void CheckToday(int clock)
{
    if (clock == 0) // the system's clock may pass midnight between two readings
        return;
    const time_t seconds = static_cast<time_t>(ClockReading.Seconds);
    tm local {};
    if (!localtime_r(&seconds, &local))
        Fault("localtime_r");
    const TZKCalendar* calendar = Form->ZKCalendar;
    if (calendar->Year() != local.tm_year + 1900 || calendar->Month() != local.tm_mon + 1
        || calendar->Day() != local.tm_mday)
        Fault("the calendar's today is not the clock's date");
}

// The store's own reading of what lies at the settings path, against the independent reading of
// the same bytes: the lines exactly, or a failure that keeps the lines held before.
void CheckLoad(const FuzzInput::TInput& input)
{
    TMainSettings store;
    store.SetLine(TMainSettings::SummerTime, "held before");
    const QList<QByteArray> before = store.Lines();
    const bool loaded = store.Load();
    const auto expected = FuzzInput::ExpectedLines(input);
    if (!expected) {
        if (loaded)
            Fault("Load took what must count as unreadable");
        if (store.Lines() != before)
            Fault("a failed Load changed the held lines");
    } else if (!loaded) {
        Fault("Load failed on a readable file");
    } else if (store.Lines() != *expected) {
        Fault("Load gave other lines than the file holds");
    }
}

// --- The user's actions ------------------------------------------------------------------------

class TActions {
public:
    explicit TActions(const QByteArray& bytes)
        : FBytes(bytes)
    {
    }
    bool AtEnd() const { return FAt >= FBytes.size(); }
    int Byte() { return FAt < FBytes.size() ? static_cast<std::uint8_t>(FBytes.at(FAt++)) : 0; }
    int Word() { return Byte() | Byte() << 8; }

private:
    QByteArray FBytes;
    qsizetype FAt = 0;
};

void Save(const FuzzInput::TInput& input)
{
    const QList<QByteArray> held = Form->Memospara.Lines();
    const QByteArray written = FuzzInput::WithCrLf(held);
    // A folder, a FIFO or a link to a device at the path stays as it is, and Save returns at once.
    const FuzzInput::TFileKind kind = FuzzInput::SettingsPathKind();
    const bool inTheWay = kind == FuzzInput::fkFolder || kind == FuzzInput::fkFifo || kind == FuzzInput::fkDeviceLink;
    const bool tooBig = input.SaveLimit && written.size() > *input.SaveLimit;
    const std::optional<QByteArray> old = FuzzInput::ReadSettingsBytes();
    // The pressed look, the click (Save runs), the face back: as the picture button does it.
    const QPoint middle = Form->saveknapp->rect().center();
    FuzzInput::WithFileSizeLimit(input.SaveLimit, [&] {
        SendMouse(Form->saveknapp, QEvent::MouseButtonPress, middle);
        SendMouse(Form->saveknapp, QEvent::MouseButtonRelease, middle);
    });
    if (inTheWay || tooBig) {
        ExpectMessages({SaveError}, "a Save that cannot succeed did not report its error");
        if (inTheWay ? FuzzInput::SettingsPathKind() != kind : FuzzInput::ReadSettingsBytes() != old)
            Fault("a failed Save changed what was at the settings path");
    } else {
        ExpectMessages({Saved}, "Save did not report exactly \"Settings saved\"");
        if (FuzzInput::ReadSettingsBytes() != written)
            Fault("the saved bytes are not the held lines, each with CR LF");
        // Lines held from a file of the limit's size may write a file past it, which no start reads.
        TMainSettings back;
        if (written.size() <= FuzzInput::SizeLimit ? !back.Load() || back.Lines() != held : back.Load())
            Fault("the saved file does not read back as the lines held, or one past the limit does");
    }
    if (Form->Memospara.Lines() != held)
        Fault("Save changed the lines held");
}

void RunAction(TActions& actions, const FuzzInput::TInput& input)
{
    TForm1& f = *Form;
    const bool minutes = f.RadioGroup1->ItemIndex() == 1;
    switch (actions.Byte() % 16) {
    case 0: PickRow(f.ListBox3, actions.Byte() % 25); break;
    case 1: f.Checksommar->click(); break;
    case 2: f.Check05->click(); break;
    case 3: f.Checkfiske->click(); break;
    case 4: f.CheckStart->click(); break;
    case 5: PickRow(f.ListBox1, actions.Word() % 1400); break;
    case 6: PickRow(f.ListBox2, actions.Byte() % 12); break;
    case 7: {
        // A day cell, or a blank cell before or after the month.
        int col = 0, row = 0;
        TZKCalendar::CellOfDay(actions.Byte() % 42 - 5, f.ZKCalendar->MonthOffset(), col, row);
        if (row >= 1 && row <= 6 && col >= 0 && col <= 6)
            ClickAt(f.ZKCalendar, f.ZKCalendar->CellRect(col, row).center());
        break;
    }
    case 8: {
        static const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        Key(f.ZKCalendar, keys[actions.Byte() % 4]);
        break;
    }
    case 9: PickRow(f.ListLat1, actions.Word() % 180); break;
    case 10: PickRow(f.ListLong1, actions.Word() % 362); break;
    case 11: {
        const int value = actions.Byte();
        TListBox* list = value % 2 == 0 ? (minutes ? f.Listlatdeg : f.ListLat2) : (minutes ? f.Listlongdeg : f.ListLong2);
        PickRow(list, (value / 2) % list->Count());
        break;
    }
    case 12: f.RadioGroup1->Button(actions.Byte() % 2)->click(); break;
    case 13: {
        const int x = actions.Word() % 360;
        const int y = actions.Byte() % 180;
        PointAtMap(x, y, actions.Byte() % 4 != 0);
        break;
    }
    case 14: {
        TImage* button = actions.Byte() % 3 == 0 ? f.changeknapp : (actions.Byte() % 2 ? f.Image30 : f.Image33);
        ClickAt(button, button->rect().center());
        break;
    }
    case 15:
        Save(input);
        return;
    }
    ExpectMessages({}, "a user's action drew a message");
}

// Every step of an animation is one tick of its timer.
void Animate()
{
    for (int step = 0; step < 40 && Form->Timer1->Enabled(); ++step)
        Form->Timer1Timer();
    if (Form->Timer1->Enabled())
        Fault("the picture animation did not arrive in 40 steps");
}

void Run(const FuzzInput::TInput& input)
{
    FuzzInput::PlaceSettingsFile(input);
    CheckLoad(input);
    SetClock(input.Clock);
    ResetWindow();
    CheckToday(input.Clock);
    Form->FormCreate(Form);
    ExpectMessages(!FuzzInput::ExpectedLines(input) ? QStringList{LoadError} : QStringList{},
                   "the start-up's message does not match what lies at the settings path");
    CheckBoxesAsTheLinesSay(input);
    CheckRowsAsTheLinesSay(input);
    CheckLinesAndOffset();
    CheckPlace();
    // The start-up's place refresh showed the times with the offset it had then; the phase display
    // ran before the offset reached the calendar's data and is brought up to date one second later.
    CheckTimes(false);

    TActions actions(input.Actions);
    int done = 0;
    constexpr int MostActions = 16;
    for (; done < input.EarlyActions && !actions.AtEnd(); ++done) {
        RunAction(actions, input);
        CheckAgreement();
    }
    Form->Timer4Timer(); // one second after creation
    ExpectMessages({}, "the second start-up phase drew a message");
    Animate();
    CheckAgreement();
    for (; done < MostActions && !actions.AtEnd(); ++done) {
        RunAction(actions, input);
        Animate();
        CheckAgreement();
    }
    Save(input);
    CheckAgreement();
}

// What a start leaves in a window, as text: every component's name, whether it is shown, its
// place, and its text, row or state; the calendar, the lines, the working state and the timers.
// The distance label is left out: it follows the clock's seconds.
QStringList Snapshot(const TForm1& form)
{
    QStringList facts;
    for (const QWidget* child : form.findChildren<QWidget*>()) {
        // The window's own components; Qt's inner widgets (scroll areas, viewports) are not its state.
        if (child->objectName().isEmpty() || child->objectName().startsWith(QLatin1String("qt_"))
            || child == form.mandistans)
            continue;
        QString fact = child->objectName() + (child->isVisibleTo(&form) ? QStringLiteral(" shown ") : QStringLiteral(" hidden "));
        const QRect at = child->geometry();
        fact += QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
        if (const auto* label = qobject_cast<const TLabel*>(child))
            fact += QStringLiteral(" \"") + label->Caption() + QLatin1Char('"');
        if (const auto* list = qobject_cast<const TListBox*>(child))
            fact += QStringLiteral(" row %1").arg(list->ItemIndex());
        if (const auto* box = qobject_cast<const QAbstractButton*>(child))
            fact += box->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off");
        if (const auto* group = qobject_cast<const TRadioGroup*>(child))
            fact += QStringLiteral(" item %1").arg(group->ItemIndex());
        facts << fact;
    }
    const TZKCalendar* calendar = form.ZKCalendar;
    QString marks;
    for (int day = 1; day <= 31; ++day)
        marks += calendar->Marked(day) ? QLatin1Char('x') : QLatin1Char('.');
    facts << QStringLiteral("calendar %1-%2-%3 week %4 at %5 %6 options %7 marks %8")
                 .arg(calendar->Year())
                 .arg(calendar->Month())
                 .arg(calendar->Day())
                 .arg(int(calendar->StartOfWeek()))
                 .arg(double(calendar->Latitude()))
                 .arg(double(calendar->Longitude()))
                 .arg(int(calendar->CalendarOptions().Bits()))
                 .arg(marks);
    for (const QByteArray& line : form.Memospara.Lines())
        facts << QStringLiteral("line ") + QString::fromLatin1(line.toPercentEncoding());
    const TMainWindowState& state = form.State;
    facts << QStringLiteral("state %1-%2-%3 done %4 at %5 %6 hidden %7 slots %8 %9 pending %10 pointed %11 offset %12")
                 .arg(state.SelectedYear)
                 .arg(state.SelectedMonth)
                 .arg(state.SelectedDay)
                 .arg(state.StartupDone)
                 .arg(state.LatDegrees)
                 .arg(state.LongDegrees)
                 .arg(state.HiddenInTray)
                 .arg(state.TargetSlot)
                 .arg(state.ShownSlot)
                 .arg(state.MinimizePending)
                 .arg(state.MapPointed)
                 .arg(state.TimeOffset);
    for (const TTimer* timer : {form.Timer1, form.Timer2, form.Timer3, form.Timer4, form.Timer5})
        facts << QStringLiteral("timer %1 %2").arg(timer->Enabled()).arg(timer->Interval());
    return facts;
}

// The window started again must be the window a first start makes: after a run of many actions,
// a start from a settings file leaves the reused window as a new window leaves it, fact for fact.
void CheckRestartIsAFirstStart(const QByteArray& messy, const QByteArray& file)
{
    Run(FuzzInput::Parse(reinterpret_cast<const std::uint8_t*>(messy.constData()), std::size_t(messy.size())));
    Recorder->Messages.clear();
    const FuzzInput::TInput input = FuzzInput::Parse(reinterpret_cast<const std::uint8_t*>(file.constData()),
                                                     std::size_t(file.size()));
    FuzzInput::PlaceSettingsFile(input);
    ResetWindow();
    Form->FormCreate(Form);
    const QStringList again = Snapshot(*Form);
    TMessageRecorder freshMessages;
    const auto fresh = std::make_unique<TForm1>(&freshMessages);
    fresh->show();
    QApplication::processEvents();
    const QStringList first = Snapshot(*fresh);
    if (freshMessages.Messages != Recorder->Messages)
        Fault("a restarted window gave other start-up messages than a new one");
    Recorder->Messages.clear();
    for (qsizetype i = 0; i < std::max(first.size(), again.size()); ++i) {
        if (first.value(i) != again.value(i)) {
            std::fprintf(stderr, "new window: %s\nrestarted:  %s\n", first.value(i).toUtf8().constData(),
                         again.value(i).toUtf8().constData());
            Fault("the restarted window differs from a new one");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // As the program's entry does: a Save under a file-size limit meets its error path.
    std::signal(SIGXFSZ, SIG_IGN);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Times are compared in one fixed form: hours, minutes, seconds.
    QLocale::setDefault(QLocale::c());
    static int qtArgc = 1;
    static char name[] = "fuzz_window";
    static char* qtArgv[] = {name, nullptr};
    new QApplication(qtArgc, qtArgv); // lives as long as the process
    Window = new TWindowFixture; // lives as long as the process
    if (!Window->Ready())
        Fault("no temporary folder to work in");
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    if (format.remove(QLatin1Char('t')).trimmed() != QStringLiteral("HH:mm:ss"))
        Fault("the C locale's long time format is not HH:mm:ss");

    Form = &Window->Start(std::nullopt); // no settings file yet: created as on a first start
    Recorder = &Window->Recorder;
    // The creation handler has added the day data to the calendar's options; the rest is as created.
    CreatedCalendarOptions = Form->ZKCalendar->CalendarOptions() - coCalcAstroData;
    Recorder->Messages.clear();
    if (qEnvironmentVariableIsSet("NIGHTGLOW_FUZZ_CHECK_RESTART")) {
        // Inputs that leave much changed: every kind of action; a minimized start with fish days.
        const QByteArray marker(FuzzInput::Marker, sizeof FuzzInput::Marker);
        const QByteArray sydney = "123\r\n332\r\n11\r\n22\r\n1\r\n1\r\n0.5\r\n87\r\n21\r\n1\r\n1\r\n1\r\n";
        const QByteArray actions = QByteArray::fromHex("000d0102030568010601071409400a0b0c01" "0b1d0db4002801" "0e000f08010f");
        const QByteArray messy = sydney + marker + QByteArray(6, '\0') + actions;
        CheckRestartIsAFirstStart(messy, sydney);
        CheckRestartIsAFirstStart(messy, marker + QByteArray(1, '\x01')); // no settings file
        CheckRestartIsAFirstStart(sydney + marker + QByteArray(6, '\0') + QByteArray::fromHex("0e010f"),
                                  "30\r\n199\r\n1\r\n13\r\n0\r\n0\r\n0\r\n33\r\n7\r\n1\r\n0\r\n0\r\n");
        std::fprintf(stderr, "nightglow-fuzz: a restarted window is a new window, three times over\n");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Run(FuzzInput::Parse(data, size));
    // Posted events (deferred deletions, layout requests) do not pile up; timers get no chance
    // to tick, so that a run depends on its input alone.
    QCoreApplication::sendPostedEvents();
    return 0;
}
