// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The selected day's data: offsets of the six times, illumination instant, trend, distances,
// calendar facts, season starts and signs, and failures on the way.
#include "CalendarFixture.h"
#include "LocalDayCases.h"
#include "TestClock.h"
#include "TimeFunc.h"
#include "ZKUtils.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using DateUtils::EncodeDate;
using DateUtils::EncodeTime;

namespace {

// Half a millisecond, in days: the scale at which two times are the same time.
constexpr double SameInstant = 0.0005 / 86400;

struct TTimes {
    double Values[6];
};

TTimes SixTimes(const TDayAstroData& A)
{
    return {{A.MoonRise, A.MoonSet, A.MoonTransit, A.SunRise, A.SunSet, A.SunTransit}};
}

TEST(CalendarDayData, OffsetMovesTheTimesIntoTheLocalDayAndOnlyThem)
{
    // Stockholm, midsummer 2024: at every offset each time shown lies within the selected local
    // day; a time shown both at offset 0 and at another offset is the same instant where it is
    // the same event; the sun's distance and the trend stay.
    TZKCalendar Cal;
    Cal.SetLatitude(59.33f);
    Cal.SetLongitude(-18.07f);
    Cal.SetDate(EncodeDate(2024, 6, 21) + EncodeTime(10, 0, 0, 0));
    Cal.UpdateCalendar(0);
    const TDayAstroData Base = Cal.AstroData();
    const TTimes Ut = SixTimes(Base);
    const double Day = EncodeDate(2024, 6, 21);
    for (double Offset : {0.0, 2.0, -3.5, 12.5, -12.0}) {
        SCOPED_TRACE(Offset);
        Cal.UpdateCalendar(Offset);
        const TDayAstroData& Shifted = Cal.AstroData();
        const TTimes Local = SixTimes(Shifted);
        const bool Has[6] = {Shifted.HasMoonRise, Shifted.HasMoonSet, Shifted.HasMoonTransit,
                             Shifted.HasSunRise,  Shifted.HasSunSet,  Shifted.HasSunTransit};
        for (int I = 0; I < 6; ++I) {
            if (!Has[I])
                continue;
            EXPECT_GE(Local.Values[I], Day) << "time " << I;
            EXPECT_LT(Local.Values[I], Day + 1) << "time " << I;
            // The Sun's events are the same ones or those of a neighbouring day, minutes apart.
            if (I >= 3) {
                const double Apart = Local.Values[I] - Offset / 24 - Ut.Values[I];
                EXPECT_NEAR(Apart - std::round(Apart), 0, 180.0 / 86400) << "time " << I;
            }
        }
        EXPECT_EQ(Shifted.SunDistance, Base.SunDistance);
        EXPECT_EQ(Shifted.MoonTrend, Base.MoonTrend);
    }
    // The calendar's own update brings Universal Time back.
    Cal.SetLatitude(59.0f);
    Cal.SetLatitude(59.33f);
    const TTimes Again = SixTimes(Cal.AstroData());
    for (int I = 0; I < 6; ++I)
        EXPECT_EQ(Again.Values[I], Ut.Values[I]) << "time " << I;
}

TEST(CalendarDayData, SixTimesAreTheEnginesForTheSelectedDayAndPlace)
{
    // Stockholm, midsummer 2024, selected at 00:00 (the Moon's parallax is taken at the stored
    // time of day): sunrise 01:30:55, sun transit 10:49:36, sunset 20:08:14, moonrise 21:07:09 UT.
    TZKCalendar Cal;
    Cal.SetLatitude(59.33f);
    Cal.SetLongitude(-18.07f);
    Cal.SetDate(EncodeDate(2024, 6, 21));
    const TDayAstroData& A = Cal.AstroData();
    const double Day = EncodeDate(2024, 6, 21);
    EXPECT_NEAR(A.SunRise, Day + EncodeTime(1, 30, 55, 0), 1.0 / 86400);
    EXPECT_NEAR(A.SunSet, Day + EncodeTime(20, 8, 14, 0), 1.0 / 86400);
    EXPECT_NEAR(A.SunTransit, Day + EncodeTime(10, 49, 36, 0), 1.0 / 86400);
    EXPECT_NEAR(A.MoonRise, Day + EncodeTime(21, 7, 9, 0), 1.0 / 86400);
}

TEST(CalendarDayData, IlluminationIsReadAtTheStartOfTheLocalDay)
{
    // 00:00 at the offset: with +2 that is 22:00 UT of the day before, with -3.5 03:30 UT.
    TZKCalendar Cal;
    Cal.SetDate(EncodeDate(2024, 1, 22) + EncodeTime(15, 0, 0, 0));
    const struct {
        double Offset;
        double Instant;
    } Cases[] = {
        {0, EncodeDate(2024, 1, 22)},
        {2, EncodeDate(2024, 1, 21) + EncodeTime(22, 0, 0, 0)},
        {-3.5, EncodeDate(2024, 1, 22) + EncodeTime(3, 30, 0, 0)},
        {11, EncodeDate(2024, 1, 21) + EncodeTime(13, 0, 0, 0)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Offset);
        Cal.UpdateCalendar(C.Offset);
        EXPECT_NEAR(static_cast<double>(Cal.AstroData().MoonIllumination),
                    static_cast<double>(TimeFunc::MoonIlluminatedFraction(C.Instant)), 1e-12);
    }
    // Not at the stored time of day: 15:00 gives another fraction.
    Cal.UpdateCalendar(0);
    EXPECT_GT(std::fabs(static_cast<double>(Cal.AstroData().MoonIllumination -
                                            TimeFunc::MoonIlluminatedFraction(Cal.Date()))),
              1e-4);
}

TEST(CalendarDayData, MoonDistanceIsTakenAtThePresentTimeOfDayAsUniversalTime)
{
    // The date picked at 09:00 of another day; the clock at 15:00 and later 21:00. 15:00 at +2 is
    // 13:00 UT, at -3.5 18:30 UT; the time of day the date was picked at does not count.
    const DateUtils::TClockSource Previous = DateUtils::SetClockSource(TestClock::Reading);
    TestClock::ClockSeconds = TestClock::LocalSeconds(2026, 3, 14, 9, 0);
    TZKCalendar Cal;
    const double Day = EncodeDate(2024, 1, 22);
    Cal.SetDate(Day + EncodeTime(9, 0, 0, 0));
    TestClock::ClockSeconds = TestClock::LocalSeconds(2026, 3, 14, 15, 0);
    const struct {
        int ClockHour;
        double Offset;
        double Instant;
    } Cases[] = {
        {15, 0, Day + EncodeTime(15, 0, 0, 0)},
        {15, 2, Day + EncodeTime(13, 0, 0, 0)},
        {15, -3.5, Day + EncodeTime(18, 30, 0, 0)},
        {21, 2, Day + EncodeTime(19, 0, 0, 0)},
        {21, -3.5, Day + 1 + EncodeTime(0, 30, 0, 0)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::to_string(C.ClockHour) + ":00 at " + std::to_string(C.Offset));
        TestClock::ClockSeconds = TestClock::LocalSeconds(2026, 3, 14, C.ClockHour, 0);
        Cal.UpdateCalendar(C.Offset);
        EXPECT_NEAR(static_cast<double>(Cal.AstroData().MoonDistance),
                    static_cast<double>(TimeFunc::MoonDistance(C.Instant)), 1e-3);
    }
    // Six hours move the Moon by hundreds of kilometres at the least: the clock decided.
    TestClock::ClockSeconds = TestClock::LocalSeconds(2026, 3, 14, 15, 0);
    Cal.UpdateCalendar(0);
    const long double Afternoon = Cal.AstroData().MoonDistance;
    TestClock::ClockSeconds = TestClock::LocalSeconds(2026, 3, 14, 21, 0);
    Cal.UpdateCalendar(0);
    EXPECT_GT(std::fabs(static_cast<double>(Cal.AstroData().MoonDistance - Afternoon)), 100);
    DateUtils::SetClockSource(Previous);
}

// The bounds in days.
constexpr double MoonBound = MoonBoundSeconds / 86400.0;
double SunBound(float Latitude)
{
    return SunBoundSeconds(Latitude) / 86400.0;
}

double ClockTime(const char* Text)
{
    int H = 0, M = 0, S = 0;
    std::sscanf(Text, "%d:%d:%d", &H, &M, &S);
    return EncodeTime(H, M, S, 0);
}

TEST(CalendarLocalDay, EachTimeIsTheLocalDaysEventOrDash)
{
    TZKCalendar Cal;
    int Checked = 0;
    for (const TLocalDayCase& C : LocalDayCases) {
        SCOPED_TRACE(std::string(C.Place) + " " + std::to_string(C.Y) + "-" + std::to_string(C.M) + "-" +
                     std::to_string(C.D) + " at " + std::to_string(C.Offset));
        Cal.SetLatitude(C.Latitude);
        Cal.SetLongitude(C.LongitudeWest);
        const double Day = EncodeDate(C.Y, C.M, C.D);
        Cal.SetDate(Day + EncodeTime(12, 0, 0, 0));
        Cal.UpdateCalendar(C.Offset);
        const TDayAstroData& A = Cal.AstroData();
        const double Times[6] = {A.MoonRise, A.MoonTransit, A.MoonSet, A.SunRise, A.SunTransit, A.SunSet};
        const bool Has[6] = {A.HasMoonRise, A.HasMoonTransit, A.HasMoonSet, A.HasSunRise, A.HasSunTransit, A.HasSunSet};
        static const char* const Names[6] = {"moonrise", "moon transit", "moonset", "sunrise", "sun transit", "sunset"};
        for (int I = 0; I < 6; ++I) {
            const bool Dash = std::string(C.Times[I]) == "-";
            EXPECT_EQ(Has[I], !Dash) << Names[I];
            if (Dash || !Has[I])
                continue;
            EXPECT_NEAR(Times[I], Day + ClockTime(C.Times[I]), I < 3 ? MoonBound : SunBound(C.Latitude)) << Names[I];
            ++Checked;
        }
    }
    EXPECT_GT(Checked, 100);
}

TEST(CalendarDayData, SunDistanceInKilometres)
{
    const struct {
        int Y, M, D;
        double Km;
    } Cases[] = {{2024, 1, 3, 147.1e6}, {2024, 7, 5, 152.1e6}, {2009, 1, 4, 147.1e6}};
    TZKCalendar Cal;
    for (const auto& C : Cases) {
        Select(Cal, C.Y, C.M, C.D);
        EXPECT_NEAR(static_cast<double>(Cal.AstroData().SunDistance), C.Km, 0.1e6) << C.Y << "-" << C.M;
    }
}

TEST(CalendarDayData, MoonTrendAroundTheLunationOfJanuary2024)
{
    // New moon 2024-01-11 11:57 UT, full moon 2024-01-25 17:54 UT.
    const struct {
        int Y, M, D;
        TMoonTrend Trend;
    } Cases[] = {
        {2024, 1, 10, mtWaning}, {2024, 1, 11, mtNewMoon}, {2024, 1, 12, mtWaxing}, {2024, 1, 18, mtWaxing},
        {2024, 1, 24, mtWaxing}, {2024, 1, 25, mtFullMoon}, {2024, 1, 26, mtWaning}, {2024, 2, 3, mtWaning},
    };
    TZKCalendar Cal;
    for (const auto& C : Cases) {
        Select(Cal, C.Y, C.M, C.D);
        EXPECT_EQ(Cal.AstroData().MoonTrend, C.Trend) << C.Y << "-" << C.M << "-" << C.D;
    }
}

TEST(CalendarDayData, MoonTrendThroughTwoLunations)
{
    // Each lunation has one new-moon day and one full-moon day, waxing between new and full,
    // waning between full and new: 2024-01-11 and 2024-02-09 new, 2024-01-25 and 2024-02-24 full.
    TZKCalendar Cal;
    std::string Sequence;
    std::vector<int> NewDays, FullDays;
    const double First = EncodeDate(2024, 1, 1);
    for (int I = 0; I < 60; ++I) {
        Cal.SetDate(First + I + 0.5);
        const TMoonTrend Trend = Cal.AstroData().MoonTrend;
        if (Trend == mtNewMoon)
            NewDays.push_back(I);
        if (Trend == mtFullMoon)
            FullDays.push_back(I);
        const char Letter = "NWFw"[Trend];
        if (Sequence.empty() || Sequence.back() != Letter)
            Sequence += Letter;
    }
    EXPECT_EQ(Sequence, "wNWFwNWFw");
    EXPECT_EQ(NewDays, (std::vector<int>{10, 39}));
    EXPECT_EQ(FullDays, (std::vector<int>{24, 54}));
}

TEST(CalendarDayData, DailyMinimumIsTheLeastWholeHourSample)
{
    const double Day = EncodeDate(2024, 1, 22);
    long double Least = 2;
    for (int H = 0; H < 24; ++H)
        Least = std::min(Least, TimeFunc::MoonIlluminatedFraction(Day + H / 24.0));
    // Waxing: the least sample is midnight's; the time of day of the argument does not count.
    EXPECT_NEAR(static_cast<double>(TZKCalendar::DailyMinimumIllumination(Day + 0.7)), static_cast<double>(Least), 1e-12);
    EXPECT_NEAR(static_cast<double>(Least), static_cast<double>(TimeFunc::MoonIlluminatedFraction(Day)), 1e-15);
}

TEST(CalendarDayData, AstroDataKeptWithTheOptionOffFactsStillUpdate)
{
    TZKCalendar Cal;
    Select(Cal, 2008, 3, 15);
    const TDayAstroData Kept = Cal.AstroData();
    Cal.SetCalendarOptions(Cal.CalendarOptions() - coCalcAstroData);
    Select(Cal, 2009, 12, 31);
    Cal.UpdateCalendar(5);
    const TDayAstroData& Now = Cal.AstroData();
    EXPECT_EQ(Now.MoonDistance, Kept.MoonDistance);
    EXPECT_EQ(Now.MoonIllumination, Kept.MoonIllumination);
    EXPECT_EQ(Now.MoonTrend, Kept.MoonTrend);
    const TTimes A = SixTimes(Now), B = SixTimes(Kept);
    for (int I = 0; I < 6; ++I)
        EXPECT_EQ(A.Values[I], B.Values[I]);
    EXPECT_EQ(Now.SunDistance, Kept.SunDistance);
    EXPECT_EQ(Cal.DayOfYear(), 365);
    EXPECT_EQ(Cal.WeekOfYear(), 53);
    EXPECT_EQ(Cal.MonthDays(), 31);
    EXPECT_EQ(Cal.ZodiacSign(), 11);
    EXPECT_EQ(Cal.Season(), snWinter);
    EXPECT_EQ(Cal.CellText(Cal.Col(), Cal.Row()), "31");
}

TEST(CalendarDayData, CalendarFactsOfTheSelectedDay)
{
    const struct {
        int Y, M, D;
        int DayOfYear, Week, MonthDays;
    } Cases[] = {
        {2008, 12, 29, 364, 1, 31}, {2010, 1, 3, 3, 53, 31}, {2008, 1, 1, 1, 1, 31}, {2008, 2, 10, 41, 6, 29},
        {2009, 2, 10, 41, 7, 28},   {2008, 4, 30, 121, 18, 30},
    };
    TZKCalendar Cal;
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << "-" << C.D);
        Select(Cal, C.Y, C.M, C.D);
        EXPECT_EQ(Cal.DayOfYear(), C.DayOfYear);
        EXPECT_EQ(Cal.WeekOfYear(), C.Week);
        EXPECT_EQ(Cal.MonthDays(), C.MonthDays);
    }
}

TEST(CalendarSeasons, BoundariesBelongToTheNewSeason)
{
    TZKCalendar Cal;
    Select(Cal, 2008, 7, 1);
    const int Spring = Cal.SpringStart(), Summer = Cal.SummerStart(), Autumn = Cal.AutumnStart(),
              Winter = Cal.WinterStart();
    int Y, M, D;
    DateUtils::DecodeDate(Spring, Y, M, D);
    EXPECT_EQ(Y * 100 + M, 200803);
    EXPECT_GE(D, 19);
    EXPECT_LE(D, 21);
    DateUtils::DecodeDate(Winter, Y, M, D);
    EXPECT_EQ(Y * 100 + M, 200812);
    EXPECT_LT(Spring, Summer);
    EXPECT_LT(Summer, Autumn);
    EXPECT_LT(Autumn, Winter);
    const struct {
        double Day;
        TSeason Season;
    } Cases[] = {
        {EncodeDate(2008, 1, 1), snWinter}, {Spring - 1.0, snWinter}, {Spring + 0.0, snSpring}, {Spring + 0.99, snSpring},
        {Summer - 1.0, snSpring},           {Summer + 0.0, snSummer}, {Autumn - 0.01, snSummer}, {Autumn + 0.0, snAutumn},
        {Winter - 1.0, snAutumn},           {Winter + 0.0, snWinter}, {EncodeDate(2008, 12, 31) + 0.9, snWinter},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Cal.SeasonOf(C.Day), C.Season) << C.Day;
    // The selected day's Season uses the same rule.
    Cal.SetDate(Spring + 0.5);
    EXPECT_EQ(Cal.Season(), snSpring);
    Cal.SetDate(Spring - 0.5);
    EXPECT_EQ(Cal.Season(), snWinter);
}

TEST(CalendarSeasons, RefreshedOnAYearChange)
{
    TZKCalendar Cal;
    Select(Cal, 2008, 7, 1);
    EXPECT_EQ(Cal.Season(), snSummer);
    const int Spring2008 = Cal.SpringStart();
    TEventLog Log;
    Log.Attach(Cal);
    Cal.SetYear(2009);
    EXPECT_EQ(Log.Text, "BCMY");
    EXPECT_EQ(Cal.Season(), snSummer);
    int Y, M, D;
    DateUtils::DecodeDate(Cal.SpringStart(), Y, M, D);
    EXPECT_EQ(Y, 2009);
    EXPECT_NEAR(Cal.SpringStart() - Spring2008, 365, 1);
    // Through SetDate as well, and the season is read with the new starts.
    Cal.SetDate(EncodeDate(2024, 12, 25));
    DateUtils::DecodeDate(Cal.WinterStart(), Y, M, D);
    EXPECT_EQ(Y, 2024);
    EXPECT_EQ(Cal.Season(), snWinter);
    Cal.SetDate(EncodeDate(2024, 12, 1));
    EXPECT_EQ(Cal.Season(), snAutumn);
}

TEST(CalendarSigns, DayNumberBoundaries)
{
    const struct {
        int Y, M, D;
        int Sign;
    } Cases[] = {
        {2009, 12, 21, 11}, {2009, 12, 20, 10}, {2009, 1, 21, 0},  {2009, 1, 20, 11}, {2009, 1, 1, 11},
        {2009, 2, 18, 0},   {2009, 2, 19, 1},   {2009, 3, 20, 1},  {2009, 3, 21, 2},  {2008, 3, 20, 2},
        {2008, 3, 19, 1},   {2009, 6, 21, 4},   {2009, 6, 22, 5},  {2009, 11, 22, 9}, {2009, 11, 23, 10},
        {2008, 12, 31, 11}, {2009, 8, 23, 6},   {2009, 8, 24, 7},
    };
    TZKCalendar Cal;
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << "-" << C.D);
        EXPECT_EQ(TZKCalendar::ZodiacSignOf(EncodeDate(C.Y, C.M, C.D) + 0.5), C.Sign);
        Select(Cal, C.Y, C.M, C.D);
        EXPECT_EQ(Cal.ZodiacSign(), C.Sign);
    }
    EXPECT_EQ(TZKCalendar::ZodiacSignOf(std::nan("")), 11);
}

TEST(CalendarFailures, YearBeyond3000ReachesTheWriterAfterChangeAndMonthChange)
{
    TZKCalendar Cal;
    Select(Cal, 3000, 3, 15);
    const int Spring3000 = Cal.SpringStart();
    TEventLog Log;
    Log.Attach(Cal);
    EXPECT_THROW(Cal.SetYear(3001), TimeFunc::E_OutOfAlgorithRange);
    EXPECT_EQ(Log.Text, "BCM");
    EXPECT_EQ(Cal.Year(), 3001);
    EXPECT_EQ(Cal.SpringStart(), Spring3000);
    // Still usable afterwards, and the failure did not leave it "updating".
    Cal.SetCalendarOptions(Cal.CalendarOptions() + coReadOnly);
    const int Before = Cal.Day();
    PressKey(Cal, Qt::Key_Down);
    EXPECT_EQ(Cal.Day(), Before);
}

// Exposes what only the calendar itself reaches, and fails on demand inside an update.
class TProbeCalendar : public TZKCalendar {
public:
    bool Fail = false;
    int DaysInMonth() const override
    {
        if (Fail)
            throw std::runtime_error("probe");
        return TZKCalendar::DaysInMonth();
    }
    using TZKCalendar::Click;
    using TZKCalendar::SelectCell;
};

TEST(CalendarFailures, FailureInsideAnUpdateReachesTheCallerAndEndsTheUpdate)
{
    TProbeCalendar Cal;
    Select(Cal, 2008, 3, 15);
    Cal.SetCalendarOptions(Cal.CalendarOptions() + coReadOnly);
    const int Col = Cal.Col(), Row = Cal.Row();
    EXPECT_FALSE(Cal.SelectCell(Col, Row)); // read-only outside an update
    Cal.Fail = true;
    EXPECT_THROW(Cal.SetDate(EncodeDate(2008, 3, 16) + 0.5), std::runtime_error);
    Cal.Fail = false;
    // The steps before the failure kept their new values, the grid was not moved.
    EXPECT_EQ(Cal.DayOfYear(), 76);
    EXPECT_EQ(Cal.Col(), Col);
    EXPECT_FALSE(Cal.SelectCell(Col, Row));
    Cal.UpdateCalendar(0);
    EXPECT_EQ(Cal.CellText(Cal.Col(), Cal.Row()), "16");
}

// A month step and a click keep the calendar where it was when the date or the season starts
// cannot be had; any other failure on the way (here from a handler) is a fault and goes on.
TEST(CalendarFailures, MonthStepAndClickSwallowOnlyTheExpectedFailures)
{
    const struct {
        const char* Name;
        std::function<void()> Raise;
        bool Expected;
    } Throwers[] = {
        {"date error", [] { throw DateUtils::EDateError("Invalid date value"); }, true},
        {"year beyond the season algorithm", [] { throw TimeFunc::E_OutOfAlgorithRange(); }, true},
        {"index out of range", [] { throw std::out_of_range("index"); }, false},
        {"runtime error", [] { throw std::runtime_error("fault"); }, false},
    };
    TProbeCalendar Cal;
    const std::pair<const char*, std::function<void()>> Steps[] = {
        {"month step", [&Cal] { Cal.ChangeMonth(1); }},
        {"click", [&Cal] { Cal.Click(); }},
    };
    for (const auto& [Step, Run] : Steps) {
        for (const auto& T : Throwers) {
            Select(Cal, 2008, 3, 15);
            Cal.OnBeforeChange = [&T](QObject*) { T.Raise(); };
            if (T.Expected)
                EXPECT_NO_THROW(Run()) << Step << ", " << T.Name;
            else
                EXPECT_ANY_THROW(Run()) << Step << ", " << T.Name;
            Cal.OnBeforeChange = nullptr;
            EXPECT_EQ(Cal.Month(), 3) << Step << ", " << T.Name;
            EXPECT_EQ(Cal.Day(), 15) << Step << ", " << T.Name;
        }
    }
}

} // namespace
