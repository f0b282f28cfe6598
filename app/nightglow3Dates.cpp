// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Dates: the year and month lists, the calendar's day, and the periodic refresh.
#include "nightglow3Unit.h"

#include "DateUtils.h"
#include "ExpectedFailures.h"
#include "ListRows.h"
#include "TCheckBox.h"
#include "TLabel.h"
#include "TListBox.h"
#include "ZKCal.h"

#include <QLocale>
#include <QTime>

#include <cmath>
#include <optional>

namespace {

const QString DayErrorMessage = QStringLiteral("Day error, please choose day manually");

// The number the selected row of a year or month list reads; none without a selection or a number.
std::optional<int> SelectedNumber(const TListBox* list)
{
    const int row = list->ItemIndex();
    if (row < 0)
        return std::nullopt;
    bool ok = false;
    const int number = list->Item(row).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// The locale's long time format without its time-zone field: the shown times are local times of
// the chosen offset, not of the system's zone.
QString LongTimeFormat()
{
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            result += c;
        } else if (!quoted && c == QLatin1Char('t')) {
            while (!result.isEmpty() && result.back().isSpace()) // the blank before the field
                result.chop(1);
            while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t'))
                ++i;
        } else {
            result += c;
        }
    }
    return result.trimmed();
}

// The time of day of t, rounded to the millisecond, in the user's long time format (seconds
// shown, milliseconds dropped). Throws for a value that is no date-time.
QString LongTimeText(TDateTime t)
{
    static const QString format = LongTimeFormat();
    int hour = 0, minute = 0, second = 0, msec = 0;
    DateUtils::DecodeTime(t, hour, minute, second, msec);
    return QLocale().toString(QTime(hour, minute, second), format);
}

} // namespace

void TForm1::ShowDayTimes()
{
    // "-" where the body has no such event on the selected day.
    const TDayAstroData& data = ZKCalendar->AstroData();
    const auto shown = [](bool has, TDateTime t) { return has ? LongTimeText(t) : QStringLiteral("-"); };
    uppgang->SetCaption(shown(data.HasMoonRise, data.MoonRise));
    nedgang->SetCaption(shown(data.HasMoonSet, data.MoonSet));
    hogstupp->SetCaption(shown(data.HasMoonTransit, data.MoonTransit));
    soluppgang->SetCaption(shown(data.HasSunRise, data.SunRise));
    solnedgang->SetCaption(shown(data.HasSunSet, data.SunSet));
    solhogstupp->SetCaption(shown(data.HasSunTransit, data.SunTransit));
}

void TForm1::ListBox1Click(QObject*)
{
    const std::optional<int> year = SelectedNumber(ListBox1);
    const bool done = year && ExpectedFailures::Run([&] {
        ZKCalendar->SetYear(*year);
        if (State.StartupDone == 1)
            CalendarChange();
    });
    if (!done)
        ShowMessage(DayErrorMessage);
}

void TForm1::ListBox2Click(QObject*)
{
    if (ListBox2->ItemIndex() < 0)
        return;
    const int month = ListBox2->Item(ListBox2->ItemIndex()).toInt();
    const bool done = ExpectedFailures::Run([&] {
        // Lower the day first, so that the calendar never meets a day its new month lacks.
        const bool shortMonth = month == 4 || month == 6 || month == 9 || month == 11;
        if (ZKCalendar->Day() > 30 && shortMonth) {
            ZKCalendar->SetDay(30);
            ZKCalendar->SetMonth(month);
        }
        if (ZKCalendar->Day() > 28 && month == 2) {
            ZKCalendar->SetDay(28);
            ZKCalendar->SetMonth(month);
        }
        ZKCalendar->SetMonth(month);
        if (State.StartupDone == 1)
            CalendarChange();
    });
    if (!done)
        ShowMessage(DayErrorMessage);
}

void TForm1::CalendarChange(QObject*)
{
    ZKCalendar->UpdateCalendar(State.TimeOffset);
    // Before the start-up has selected a month the lists cannot agree with the calendar.
    const int row = ListBox2->ItemIndex();
    const int month = row >= 0 ? ListBox2->Item(row).toInt() : 0;
    const bool done = ExpectedFailures::Run([&] {
        ShowDayTimes();
        // After the calendar's own keyboard navigation into another month the lists no longer
        // agree with it: the times follow the calendar, the phase display waits.
        if (month == ZKCalendar->Month()) {
            State.SelectedDay = static_cast<std::uint16_t>(ZKCalendar->Day());
            State.SelectedMonth = static_cast<std::uint16_t>(ZKCalendar->Month());
            State.SelectedYear = static_cast<std::uint16_t>(ZKCalendar->Year());
            Button1Click();
        }
    });
    if (!done)
        ShowMessage(DayErrorMessage);
}

void TForm1::CheckfiskeClick(QObject*)
{
    Memospara.SetLine(TMainSettings::ShowFishDays, Checkfiske->Checked() ? "1" : "0");
    if (State.StartupDone == 1)
        CalendarChange();
}

void TForm1::FollowToday()
{
    const int clockDay = static_cast<int>(std::floor(DateUtils::Now()));
    if (clockDay == FClockDay)
        return;
    // A day outside the year list is not followed, nor taken for the day followed: the calendar
    // keeps its day, and follows the clock again once the clock is back among the listed years.
    int year = 0, month = 0, day = 0;
    if (!DateUtils::TryDecodeDate(clockDay, year, month, day) || year < ListRows::FirstYear || year > ListRows::LastYear)
        return;
    const int previousDay = FClockDay;
    FClockDay = clockDay;
    if (static_cast<int>(std::floor(ZKCalendar->Date())) != previousDay)
        return;
    // The lists first, so that the calendar's change finds them in step and the whole day's
    // display (picture, times, icon) follows it.
    ListBox1->SetItemIndex(year - ListRows::FirstYear);
    ListBox2->SetItemIndex(month - 1);
    // A day the engine cannot take leaves the old one shown until the user picks another; the
    // clock is not the user, so it gets no message.
    ExpectedFailures::Run([&] { ZKCalendar->SetDate(clockDay + DateUtils::TimeNow()); });
}

void TForm1::Timer2Timer(QObject*)
{
    // Also after a suspend: the timer's clock stands still while the machine sleeps, so the first
    // tick after waking comes within one period.
    if (State.StartupDone == 1)
        FollowToday();
    Button1Click();
    if (State.StartupDone == 1)
        CalendarChange();
}
