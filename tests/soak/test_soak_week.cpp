// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated week of the real window: 1680 periodic refreshes (one every six minutes), the marker
// blinking in between, a date change every hour across the turn of a year with the animation it
// starts, hiding and opening, and a save every day into a temporary folder. Nothing may fail, no
// message but "Settings saved" may appear, the window must show what a freshly started window
// shows for the same date and settings, and memory must not grow after the first day.
#include "Settings.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TTimer.h"
#include "TTrayIcon.h"
#include "ZKCal.h"
#include "nightglow3Unit.h"

#include "TestClock.h"
#include "WindowFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define NIGHTGLOW_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIGHTGLOW_UNDER_ASAN 1
#endif
#endif

namespace {

constexpr int TicksPerHour = 10;                   // Timer2: 360000 ms
constexpr int HoursPerDay = 24;
constexpr int Days = 7;                            // 7 * 24 * 10 = 1680 ticks
constexpr int BlinksPerTick = 180;                 // Timer4: one shown and one hidden phase per 4 s
constexpr int MaxAnimationSteps = 31;              // slot 1 to slot 31 at most
constexpr long long AllowedGrowth = 2 * 1024 * 1024;

long long ResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : -1;
}

long long HeapInUse() { return static_cast<long long>(mallinfo2().uordblks); }

// Settles memory as far as the process can, so that two readings compare like with like.
void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    malloc_trim(0);
}

// Everything the window shows in text, by component name.
std::map<QString, QString> Texts(const TForm1& form)
{
    std::map<QString, QString> texts;
    for (const TLabel* label : form.findChildren<TLabel*>())
        texts[label->objectName()] = label->Caption();
    return texts;
}

// The date chosen the way a user does: year list, month list, then the day in the grid.
void ChooseDate(TForm1& form, QDate date)
{
    if (form.ZKCalendar->Year() != date.year()) {
        form.ListBox1->SetItemIndex(date.year() - 1600);
        form.ListBox1Click(form.ListBox1);
    }
    if (form.ZKCalendar->Month() != date.month()) {
        form.ListBox2->SetItemIndex(date.month() - 1);
        form.ListBox2Click(form.ListBox2);
    }
    form.ZKCalendar->SetDay(date.day());
}

// Runs Timer1 as its ticks would until the animation arrives; returns the steps it took.
int Animate(TForm1& form)
{
    int steps = 0;
    while (form.Timer1->Enabled() && steps <= MaxAnimationSteps) {
        form.Timer1Timer(form.Timer1);
        QCoreApplication::processEvents();
        ++steps;
    }
    return steps;
}

// The offscreen platform warns on every Open (it cannot raise a window); thousands of those lines
// would bury the test's own output.
const QtMessageHandler DefaultHandler = qInstallMessageHandler(
    [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message != QLatin1String("This plugin does not support raise()"))
            DefaultHandler(type, context, message);
    });

// Stockholm, zone +1, fish days on, Monday first: the marks and the times all change daily.
const QByteArray SoakSettings = "30\r\n199\r\n1\r\n13\r\n0\r\n1\r\n0\r\n33\r\n7\r\n1\r\n0\r\n0\r\n";

class SoakWeek : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Window.Ready()); }

    // A window started afresh on the saved settings, taken to the date: what the soaked one must show.
    std::map<QString, QString> FreshTexts(QDate date)
    {
        TMessageRecorder messages;
        std::map<QString, QString> texts;
        {
            TForm1 fresh(&messages);
            fresh.Timer4Timer(fresh.Timer4);
            ChooseDate(fresh, date);
            Animate(fresh);
            texts = Texts(fresh);
            texts.erase(QStringLiteral("latlongmap")); // follows the pointer over the map
        }
        Settle();
        EXPECT_TRUE(messages.Messages.isEmpty()) << messages.Messages.join(QLatin1String(" | ")).toStdString();
        return texts;
    }

    // The clock stands still at the start's time: the Moon's distance follows the clock, and the soaked
    // window and a fresh one are read moments apart.
    TestClock::TInstalled Still{static_cast<std::int64_t>(std::time(nullptr))};
    TWindowFixture Window;
};

TEST_F(SoakWeek, RunsAWeekWithoutFaultOrGrowth)
{
    Window.Start(SoakSettings, false);
    ASSERT_TRUE(Window.Placed);
    std::unique_ptr<TForm1>& form = Window.Form;
    ASSERT_NE(form->ZKCalendar, nullptr);
    // Months in the notification area: the offscreen platform has none, so the form is told there is
    // one and hides into it as it would on a desktop with a tray.
    form->NotificationAreaAvailable = [] { return true; };
    form->Timer4Timer(form->Timer4); // the second start-up phase
    ASSERT_EQ(form->State.StartupDone, 1);
    Animate(*form);

    // Pictures and phase icons load when first drawn or copied and stay: the 28 moon pictures of
    // 300 x 300 alone are some 10 MB, all of which a window in use for a month has drawn. Loaded
    // now, so that the comparison sees only growth from running, not that one-time, bounded filling.
    const long long heapBeforePictures = HeapInUse();
    for (const TImage* image : form->findChildren<TImage*>())
        image->Picture();
    for (int number = 1; number <= 28; ++number)
        form->PhaseIcon(number)->Icon();
    Settle();
    std::printf("soak: the pictures and icons loaded once hold %lld bytes\n", HeapInUse() - heapBeforePictures);

    QDate date(2026, 12, 24); // 168 hourly date changes reach June 2027
    ChooseDate(*form, date);
    Animate(*form);

    long long residentAfterDay1 = 0, heapAfterDay1 = 0;
    int saves = 0, dateChanges = 0, hides = 0;
    for (int day = 1; day <= Days; ++day) {
        for (int hour = 0; hour < HoursPerDay; ++hour) {
            for (int tick = 0; tick < TicksPerHour; ++tick) {
                // Each tick runs from the event loop, which handles what the tick posted before the next.
                for (int blink = 0; blink < BlinksPerTick; ++blink) {
                    const bool wasShown = !form->prick->isHidden();
                    form->Timer4Timer(form->Timer4);
                    QCoreApplication::processEvents();
                    // The marker blinks: shown for one second, hidden for three.
                    ASSERT_NE(!form->prick->isHidden(), wasShown);
                    ASSERT_EQ(form->Timer4->Interval(), wasShown ? 3000 : 1000);
                }
                form->Timer5Timer(form->Timer5);
                form->Timer2Timer(form->Timer2);
                Animate(*form);
                QCoreApplication::processEvents();
                ASSERT_FALSE(form->Timer1->Enabled()) << "animation never arrived, day " << day;
                ASSERT_EQ(form->State.ShownSlot, form->State.TargetSlot);
            }
            // Every six hours the window goes into the notification area for three hours.
            if (hour % 6 == 0) {
                form->Button2Click(form->Button2);
                ASSERT_EQ(form->State.HiddenInTray, 1);
                ASSERT_TRUE(form->isHidden());
                ++hides;
            } else if (hour % 6 == 3) {
                form->Open1Click(form->Open1);
                ASSERT_EQ(form->State.HiddenInTray, 0);
                ASSERT_TRUE(form->isVisible());
            }

            date = date.addDays(1);
            ChooseDate(*form, date);
            ++dateChanges;
            ASSERT_TRUE(form->Timer1->Enabled()) << "no animation after the change to "
                                                 << date.toString(Qt::ISODate).toStdString();
            const int steps = Animate(*form);
            ASSERT_LE(steps, MaxAnimationSteps);
            ASSERT_FALSE(form->Timer1->Enabled());

            // The window's own record of the date and its lists follow the calendar.
            ASSERT_EQ(form->ZKCalendar->Year(), date.year());
            ASSERT_EQ(form->ZKCalendar->Month(), date.month());
            ASSERT_EQ(form->ZKCalendar->Day(), date.day());
            ASSERT_EQ(form->State.SelectedYear, date.year());
            ASSERT_EQ(form->State.SelectedMonth, date.month());
            ASSERT_EQ(form->State.SelectedDay, date.day());
            ASSERT_EQ(form->ListBox1->Item(form->ListBox1->ItemIndex()), QString::number(date.year()));
            ASSERT_EQ(form->ListBox2->Item(form->ListBox2->ItemIndex()), QString::number(date.month()));
        }

        // The day's save, into the temporary folder, must read back as the window's lines.
        form->ButtonSparaClick(form->ButtonSpara);
        ++saves;
        TMainSettings back;
        ASSERT_TRUE(back.Load());
        ASSERT_EQ(back.Lines(), form->Memospara.Lines());

        // A window that has run for days shows what a new one shows for the same date.
        if (form->State.HiddenInTray == 1) {
            form->Open1Click(form->Open1);
        }
        auto shown = Texts(*form);
        shown.erase(QStringLiteral("latlongmap"));
        EXPECT_EQ(shown, FreshTexts(date)) << "after day " << day;

        Settle();
        std::printf("soak: after day %d resident %lld bytes, heap in use %lld bytes\n", day, ResidentBytes(),
                    HeapInUse());
        if (day == 1) {
            residentAfterDay1 = ResidentBytes();
            heapAfterDay1 = HeapInUse();
        }
    }

    const long long residentAfterWeek = ResidentBytes();
    const long long heapAfterWeek = HeapInUse();
    std::printf("soak: %d date changes, %d hides, %d saves; resident %lld -> %lld bytes (%+lld), "
                "heap in use %lld -> %lld bytes (%+lld)\n",
                dateChanges, hides, saves, residentAfterDay1, residentAfterWeek,
                residentAfterWeek - residentAfterDay1, heapAfterDay1, heapAfterWeek,
                heapAfterWeek - heapAfterDay1);
    RecordProperty("resident_growth_bytes", std::to_string(residentAfterWeek - residentAfterDay1));

    EXPECT_EQ(dateChanges, Days * HoursPerDay);
    QStringList expected;
    for (int i = 0; i < saves; ++i)
        expected.append(QStringLiteral("Settings saved"));
    EXPECT_EQ(Window.Recorder.Messages, expected);

#ifdef NIGHTGLOW_UNDER_ASAN
    // The sanitizer's quarantine holds freed memory back, so resident size says nothing here; its
    // leak check at exit stands in for the comparison.
    std::printf("soak: memory growth not compared under AddressSanitizer\n");
#else
    ASSERT_GT(residentAfterDay1, 0);
    EXPECT_LE(residentAfterWeek - residentAfterDay1, AllowedGrowth);
    EXPECT_LE(heapAfterWeek - heapAfterDay1, AllowedGrowth);
#endif
    form.reset();
    Settle();
}

} // namespace
