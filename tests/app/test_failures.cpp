// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Which failures the window answers itself and which go on: a date that cannot be had and a year
// beyond the season algorithm are answered (a message, or the old texts kept); any other failure
// is a fault and reaches the caller.
#include "behaviour_fixture.h"

#include "DateUtils.h"
#include "ExpectedFailures.h"
#include "TTimer.h"
#include "TimeFunc.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

struct Thrower {
    const char* name;
    std::function<void()> raise;
    bool expected;
};

const Thrower Throwers[] = {
    {"date error", [] { throw DateUtils::EDateError("Invalid date value"); }, true},
    {"year beyond the season algorithm", [] { throw TimeFunc::E_OutOfAlgorithRange(); }, true},
    {"index out of range", [] { throw std::out_of_range("index"); }, false},
    {"runtime error", [] { throw std::runtime_error("fault"); }, false},
    {"logic error", [] { throw std::logic_error("fault"); }, false},
};

class Failures : public BehaviourTest {
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        FinishStartUp();
    }
};

} // namespace

TEST(ExpectedFailures, OnlyTheDateAndSeasonFailuresAreAnswered)
{
    EXPECT_TRUE(ExpectedFailures::Run([] {}));
    for (const Thrower& t : Throwers) {
        if (t.expected)
            EXPECT_FALSE(ExpectedFailures::Run(t.raise)) << t.name;
        else
            EXPECT_ANY_THROW(ExpectedFailures::Run(t.raise)) << t.name;
    }
}

// The year and month lists write the calendar's date; a failure on the way either ends in the
// day error or reaches whoever ran the handler.
TEST_F(Failures, DateListsAnswerOnlyTheExpectedFailures)
{
    const QString dayError = QStringLiteral("Day error, please choose day manually");
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"year list", [this] { Form->ListBox1Click(); }},
        {"month list", [this] { Form->ListBox2Click(); }},
    };
    for (const auto& [list, handler] : handlers) {
        for (const Thrower& t : Throwers) {
            Recorder.Messages.clear();
            Calendar()->OnBeforeChange = [&t](QObject*) { t.raise(); };
            if (t.expected) {
                EXPECT_NO_THROW(handler()) << list << ", " << t.name;
                EXPECT_EQ(Recorder.Messages, QStringList{dayError}) << list << ", " << t.name;
            } else {
                EXPECT_ANY_THROW(handler()) << list << ", " << t.name;
                EXPECT_TRUE(Recorder.Messages.isEmpty()) << list << ", " << t.name;
            }
            Calendar()->OnBeforeChange = nullptr;
        }
    }
    Recorder.Messages.clear();
    Form->ListBox1Click();
    EXPECT_TRUE(Recorder.Messages.isEmpty()) << "without a failure no message";
}

namespace {

// The zone +12 h and the calendar on the last day there is: the day's times are those of that
// local day, so every one of them is still a date-time the window can show.
class FailuresAtTheEndOfTime : public Failures {
protected:
    QByteArray SettingsFile() const override { return "59\r\n181\r\n12\r\n24\r\n0\r\n0\r\n0\r\n00\r\n00\r\n0\r\n0\r\n0\r\n"; }
    void SetUp() override
    {
        Failures::SetUp();
        ASSERT_EQ(Form->State.TimeOffset, 12);
        // Code, not the lists, reaches the last day; the year beyond the season algorithm fails on
        // the way, after the date is taken.
        const auto change = Calendar()->OnChange;
        Calendar()->OnChange = nullptr;
        EXPECT_THROW(Calendar()->SetDate(DateUtils::EncodeDate(9999, 12, 31) + 0.5), TimeFunc::E_OutOfAlgorithRange);
        Calendar()->OnChange = change;
        ASSERT_EQ(Calendar()->Year(), 9999);
        Calendar()->UpdateCalendar(Form->State.TimeOffset);
        const TDayAstroData& data = Calendar()->AstroData();
        int y = 0, m = 0, d = 0;
        ASSERT_TRUE(DateUtils::TryDecodeDate(std::max({data.MoonRise, data.MoonSet, data.MoonTransit, data.SunRise,
                                                       data.SunSet, data.SunTransit}),
                                             y, m, d));
        ASSERT_EQ(y * 10000 + m * 100 + d, 99991231) << "the latest time lies within the last day";
        Recorder.Messages.clear();
    }
};

} // namespace

TEST_F(FailuresAtTheEndOfTime, StartUpStepsGoOnPastATimeThatIsNoDateTime)
{
    Form->Timer4->SetEnabled(false);
    EXPECT_NO_THROW(Form->FormCreate());
    EXPECT_TRUE(Form->Timer4->Enabled()) << "the start-up ran to its end";
    EXPECT_TRUE(Calendar()->CalendarOptions().Contains(coCalcAstroData));
}

TEST_F(FailuresAtTheEndOfTime, PlaceIsTakenThoughItsTimesCannotBeShown)
{
    Form->ListLat1->SetItemIndex(40);
    EXPECT_NO_THROW(Form->ListLat1Click());
    EXPECT_EQ(Line(TMainSettings::LatDegreeIndex), QByteArray("40"));
    EXPECT_FLOAT_EQ(Calendar()->Latitude(), 49.001f) << "49°N, the place taken";
    EXPECT_TRUE(Recorder.Messages.isEmpty()) << "the place handler shows no message";
}

TEST_F(FailuresAtTheEndOfTime, CalendarChangeShowsTheLastDaysTimes)
{
    EXPECT_NO_THROW(Form->CalendarChange());
    EXPECT_TRUE(Recorder.Messages.isEmpty()) << Recorder.Messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_NE(Form->solhogstupp->Caption(), QStringLiteral("-")) << "the Sun culminates every day";
}
