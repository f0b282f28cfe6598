// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Which failures the window answers itself and which go on: a date that cannot be had and a year
// beyond the season algorithm are answered (a message, or the old texts kept); any other failure
// is a fault and reaches the caller.
#include "behaviour_fixture.h"

#include "DateUtils.h"
#include "ExpectedFailures.h"
#include "TimeFunc.h"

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
