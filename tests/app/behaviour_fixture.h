// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window on the offscreen platform, in an empty working folder, with its messages
// recorded instead of shown (the shared window fixture), and the few ways a user touches it.
#pragma once

#include "UserInput.h"
#include "WindowFixture.h"

#include "TCheckBox.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TRadioGroup.h"
#include "ZKCal.h"
#include "nightglow3Unit.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

// A time of day as the tests' locale, en_US.UTF-8, writes it in its long time format, worked out
// without the locale's data: 12 hours, AM or PM, no leading zero ("2:48:20 PM").
inline QString UsTime(int hour, int minute, int second)
{
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour % 12 == 0 ? 12 : hour % 12)
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}
// The shown time of an instant: its time of day (the value less its floor, in days) rounded to
// the millisecond, the milliseconds dropped; worked out here from the day count itself.
inline QString UsTime(TDateTime t)
{
    const double dayFraction = t - std::floor(t);
    const long long ms = std::llround(dayFraction * 86400000.0) % 86400000LL; // a round-up to midnight is 0:00
    return UsTime(static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60));
}
// The time a label written that way shows; invalid for any other text.
inline QTime UsTimeOf(const QString& text)
{
    static const QRegularExpression written(QStringLiteral("^(1[0-2]|[1-9]):([0-5]\\d):([0-5]\\d) (AM|PM)$"));
    const QRegularExpressionMatch m = written.match(text);
    if (!m.hasMatch())
        return {};
    const int hour = m.captured(1).toInt() % 12 + (m.captured(4) == QLatin1String("PM") ? 12 : 0);
    return QTime(hour, m.captured(2).toInt(), m.captured(3).toInt());
}

class BehaviourTest : public testing::Test {
protected:
    // Lines of "mfpref.ini" for the start-up; empty: no file.
    virtual QByteArray SettingsFile() const { return "59\r\n181\r\n0\r\n12\r\n0\r\n0\r\n0\r\n00\r\n00\r\n0\r\n0\r\n0\r\n"; }

    void SetUp() override
    {
        ASSERT_TRUE(Window.Ready());
        const QByteArray settings = SettingsFile();
        Window.Start(settings.isEmpty() ? std::nullopt : std::optional<QByteArray>(settings));
        ASSERT_TRUE(Window.Placed);
    }

    void TearDown() override { Form.reset(); }

    template <typename T>
    T* Find(const char* name) const
    {
        T* child = Form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    TLabel* Label(const char* name) const { return Find<TLabel>(name); }
    TListBox* List(const char* name) const { return Find<TListBox>(name); }
    TImage* Image(const char* name) const { return Find<TImage>(name); }
    TCheckBox* Check(const char* name) const { return Find<TCheckBox>(name); }
    TZKCalendar* Calendar() const { return Find<TZKCalendar>("ZKCalendar"); }
    QString Text(const char* name) const { return Label(name)->Caption(); }
    // The six time labels (moonrise, moon transit, moonset, sunrise, sun transit, sunset) against a
    // reference's local times, "HH:mm:ss", or "-" where the day has none: "-" exactly, and each
    // time within Bound(label's index) seconds, counted round midnight.
    template <typename TBound>
    void ExpectTimeLabels(const char* const (&Times)[6], TBound&& Bound) const
    {
        static const char* const Labels[6] = {"uppgang", "hogstupp", "nedgang", "soluppgang", "solhogstupp", "solnedgang"};
        const auto seconds = [](const QTime& t) { return t.hour() * 3600 + t.minute() * 60 + t.second(); };
        for (int I = 0; I < 6; ++I) {
            const QString shown = Text(Labels[I]);
            const QString expected = QString::fromLatin1(Times[I]);
            if (expected == QLatin1String("-")) {
                EXPECT_EQ(shown.toStdString(), "-") << Labels[I];
                continue;
            }
            const QTime at = UsTimeOf(shown);
            if (!at.isValid()) {
                ADD_FAILURE() << Labels[I] << ": " << shown.toStdString() << ", the reference " << Times[I];
                continue;
            }
            int apart = std::abs(seconds(at) - seconds(QTime::fromString(expected, QStringLiteral("HH:mm:ss"))));
            apart = std::min(apart, 86400 - apart);
            EXPECT_LE(apart, Bound(I)) << Labels[I] << ": " << shown.toStdString() << ", the reference " << Times[I];
        }
    }
    QByteArray Line(int line) const { return Form->Memospara.Line(line); }

    // The second start-up phase, as the first tick of Timer4 runs it.
    void FinishStartUp() { Form->Timer4Timer(); }

    // The user picks a row with the pointer.
    static void PickRow(TListBox* list, int row)
    {
        list->scrollToItem(list->item(row));
        ClickAt(list->viewport(), list->visualItemRect(list->item(row)).center());
    }
    // The user picks the row that reads text.
    static void PickRow(TListBox* list, const QString& text)
    {
        const auto items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        PickRow(list, list->row(items.first()));
    }
    // The user clicks a day of the shown month in the calendar grid.
    void ClickDay(int day) const
    {
        TZKCalendar* calendar = Calendar();
        int col = 0, row = 0;
        TZKCalendar::CellOfDay(day, calendar->MonthOffset(), col, row);
        ClickAt(calendar, calendar->CellRect(col, row).center());
    }
    // The user shows a date with the lists and then clicks its day.
    void ShowDate(int year, int month, int day)
    {
        PickRow(List("ListBox1"), QString::number(year));
        PickRow(List("ListBox2"), QString::number(month));
        ClickDay(day);
    }

    TWindowFixture Window;
    TMessageRecorder& Recorder = Window.Recorder;
    std::unique_ptr<TForm1>& Form = Window.Form;
};
