// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// How much astronomy the calendar does: the day's data is worked out once for what its reader
// asks, whatever updates came before, and the daily minimum asks every hour only on a day with a
// dip; in every case the values are those of the day asked for.
#include "CalendarFixture.h"
#include "TimeFunc.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <gtest/gtest.h>

using DateUtils::EncodeDate;

namespace {

// --- The least of a day's 24 samples ------------------------------------------------------------

TEST(DailyMinimum, AsksEveryHourOnlyWhereTheDayHoldsADip)
{
    const auto Dip = [](double At) { return [At](int H) { return (H - At) * (H - At); }; };
    const struct {
        const char* Name;
        std::function<double(int)> Curve;
        int Asked; // samples the shortcut asks for
    } Cases[] = {
        {"falling all day", [](int H) { return 1.0 - H / 100.0; }, 4},
        {"rising all day", [](int H) { return 0.2 + H / 50.0; }, 4},
        {"a maximum inside", [](int H) { return 1.0 - (H - 10) * (H - 10) / 1000.0; }, 4},
        {"a maximum late, the night before lower", [](int H) { return 0.9 - (H - 21) * (H - 21) / 500.0; }, 4},
        {"a dip at noon", Dip(12), 24},
        {"a dip in the second hour", Dip(1.5), 24},
        {"a dip in the next-to-last hour", Dip(21.6), 24},
        {"two least samples, the dip between them", Dip(11.5), 24},
        {"a dip within the first hour: midnight is least", Dip(0.4), 4},
        {"a dip within the last hour: 23h is least", Dip(22.6), 4},
        {"a dip half way through the last hour", Dip(22.5), 4},
        {"flat", [](int) { return 0.5; }, 4},
    };
    for (const auto& C : Cases) {
        long double Plain = C.Curve(0);
        for (int H = 1; H < 24; ++H)
            Plain = std::min<long double>(Plain, C.Curve(H));
        int Asked = 0;
        const long double Least = TZKCalendar::LeastOfDay([&](int H) {
            ++Asked;
            EXPECT_TRUE(H >= 0 && H < 24) << C.Name;
            return static_cast<long double>(C.Curve(H));
        });
        EXPECT_EQ(Least, Plain) << C.Name;
        EXPECT_EQ(Asked, C.Asked) << C.Name;
    }
}

TEST(DailyMinimum, NewMoonInsideTheDayIsTheLeastHourItself)
{
    // UT days of new moons (astronomy-engine 2.1.19, SearchMoonPhase: 2024-01-11 11:57,
    // 2024-06-06 12:38, 2000-01-06 18:14, 1600-01-16 05:05) with the least hour inside the day,
    // and a waxing and a waning day for contrast.
    const struct {
        int Y, M, D;
        bool Dip;
    } Days[] = {
        {2024, 1, 11, true}, {2024, 6, 6, true}, {2000, 1, 6, true}, {1600, 1, 16, true},
        {2024, 1, 22, false}, {2024, 1, 30, false},
    };
    for (const auto& Day : Days) {
        const double D0 = EncodeDate(Day.Y, Day.M, Day.D);
        long double Plain = 2;
        int LeastHour = -1;
        for (int H = 0; H < 24; ++H) {
            const long double F = TimeFunc::MoonIlluminatedFraction(D0 + H * 0.041666666666666666668L);
            if (F < Plain) {
                Plain = F;
                LeastHour = H;
            }
        }
        const std::string Name = std::to_string(Day.Y) + "-" + std::to_string(Day.M) + "-" + std::to_string(Day.D);
        EXPECT_EQ(LeastHour > 0 && LeastHour < 23, Day.Dip) << Name << ": least at " << LeastHour << "h";
        EXPECT_EQ(TZKCalendar::DailyMinimumIllumination(D0 + 0.3), Plain) << Name;
    }
}

// --- One day's work for what is read -------------------------------------------------------------

bool SameData(const TDayAstroData& A, const TDayAstroData& B)
{
    // Field by field, bit for bit (the record has padding).
    const auto Same = [](const auto& X, const auto& Y) { return std::memcmp(&X, &Y, sizeof(X) == 16 ? 10 : sizeof(X)) == 0; };
    return Same(A.MoonDistance, B.MoonDistance) && Same(A.MoonIllumination, B.MoonIllumination)
           && A.MoonTrend == B.MoonTrend && Same(A.MoonRise, B.MoonRise) && Same(A.MoonSet, B.MoonSet)
           && Same(A.MoonTransit, B.MoonTransit) && Same(A.SunDistance, B.SunDistance) && Same(A.SunRise, B.SunRise)
           && Same(A.SunSet, B.SunSet) && Same(A.SunTransit, B.SunTransit) && A.HasMoonRise == B.HasMoonRise
           && A.HasMoonSet == B.HasMoonSet && A.HasMoonTransit == B.HasMoonTransit && A.HasSunRise == B.HasSunRise
           && A.HasSunSet == B.HasSunSet && A.HasSunTransit == B.HasSunTransit;
}

// The data of a day asked for straight away from a calendar of its own.
// The Moon's distance is taken at the clock's time of day: the clock stands still while a test
// compares two readings of one day.
class TStillClock {
public:
    TStillClock() : FPrevious(DateUtils::SetClockSource(&Reading)) {}
    ~TStillClock() { DateUtils::SetClockSource(FPrevious); }
    TStillClock(const TStillClock&) = delete;
    TStillClock& operator=(const TStillClock&) = delete;

private:
    static DateUtils::TClockReading Reading() { return {1736512440, 0}; } // 2025-01-10 12:34 UTC
    DateUtils::TClockSource FPrevious;
};

TDayAstroData DayAlone(TDateTime Date, float Latitude, float Longitude, double Offset)
{
    TZKCalendar Cal;
    Cal.SetLatitude(Latitude);
    Cal.SetLongitude(Longitude);
    Cal.SetDate(Date - 2); // away from the clock's day first: a date on the selected day is not taken
    Cal.SetDate(Date);
    Cal.UpdateCalendar(Offset);
    return Cal.AstroData();
}

TEST(DayWork, EachStepComputesOnlyWhatItsReaderAsks)
{
    const TStillClock Still;
    // Each step starts on 2024-03-15 12:00 at Stockholm, offset 1, with the data read, and ends
    // with one read of the data.
    const double Noon = EncodeDate(2024, 3, 15) + 0.5;
    const struct {
        const char* Name;
        std::function<void(TZKCalendar&)> Step;
        int Computed;
        TDateTime Date;
        float Latitude, Longitude;
        double Offset;
    } Steps[] = {
        {"a day change with the window's update from OnChange",
         [](TZKCalendar& C) {
             C.OnChange = [&C](QObject*) { C.UpdateCalendar(1); };
             C.SetDay(20);
         },
         1, Noon + 5, 59.33f, -18.07f, 1},
        {"a month step with the window's update from OnChange",
         [](TZKCalendar& C) {
             C.OnChange = [&C](QObject*) { C.UpdateCalendar(1); };
             C.ChangeMonth(1);
         },
         1, Noon + 31, 59.33f, -18.07f, 1},
        {"a day change read before the window's update",
         [](TZKCalendar& C) {
             C.OnChange = [&C](QObject*) {
                 (void)C.AstroData();
                 C.UpdateCalendar(1);
             };
             C.SetDay(20);
         },
         2, Noon + 5, 59.33f, -18.07f, 1},
        {"a new place, then the window's update",
         [](TZKCalendar& C) {
             C.SetLatitude(-33.9f);
             C.SetLongitude(-151.2f);
             C.UpdateCalendar(1);
         },
         1, Noon, -33.9f, -151.2f, 1},
        {"the same update twice", [](TZKCalendar& C) { C.UpdateCalendar(1); C.UpdateCalendar(1); }, 0, Noon, 59.33f, -18.07f, 1},
        {"another offset", [](TZKCalendar& C) { C.UpdateCalendar(5.5); }, 1, Noon, 59.33f, -18.07f, 5.5},
        {"there and back before anyone reads",
         [](TZKCalendar& C) {
             C.UpdateCalendar(0);
             C.UpdateCalendar(1);
         },
         0, Noon, 59.33f, -18.07f, 1},
        {"the start of the week", [](TZKCalendar& C) { C.SetStartOfWeek(dowMonday); C.UpdateCalendar(1); }, 0, Noon, 59.33f, -18.07f, 1},
        {"a day change without the astronomy keeps the day asked for last",
         [](TZKCalendar& C) {
             C.UpdateCalendar(-3.5);
             C.SetCalendarOptions(C.CalendarOptions() - coCalcAstroData);
             C.SetDay(2);
             C.UpdateCalendar(1);
         },
         1, Noon, 59.33f, -18.07f, -3.5},
    };
    for (const auto& S : Steps) {
        TZKCalendar Cal;
        Cal.SetLatitude(59.33f);
        Cal.SetLongitude(-18.07f);
        Cal.SetDate(Noon);
        Cal.UpdateCalendar(1);
        (void)Cal.AstroData();
        const std::uint64_t Before = Cal.DayComputations();
        S.Step(Cal);
        const TDayAstroData& Read = Cal.AstroData();
        EXPECT_EQ(Cal.DayComputations() - Before, static_cast<std::uint64_t>(S.Computed)) << S.Name;
        // A date set by the calendar itself carries the clock's time of day.
        const TDateTime Date = std::floor(S.Date) == std::floor(Noon) ? S.Date : Cal.Date();
        EXPECT_EQ(std::floor(Date), std::floor(S.Date)) << S.Name;
        EXPECT_TRUE(SameData(Read, DayAlone(Date, S.Latitude, S.Longitude, S.Offset))) << S.Name;
        // Reading again computes nothing.
        (void)Cal.AstroData();
        EXPECT_EQ(Cal.DayComputations() - Before, static_cast<std::uint64_t>(S.Computed)) << S.Name;
    }
}

TEST(DayWork, TheDataReadIsTheDayOfEveryInputAskedFor)
{
    const TStillClock Still;
    // Each input changed alone after a read gives that day's data, never the one held.
    const double Start = EncodeDate(2024, 6, 21) + 0.25;
    const struct {
        const char* Name;
        std::function<void(TZKCalendar&)> Change;
    } Changes[] = {
        {"date", [](TZKCalendar& C) { C.SetDay(22); }},
        {"time of day on the same date", [](TZKCalendar& C) { C.SetDateElement(1, 2023); C.SetDateElement(1, 2024); }},
        {"latitude", [](TZKCalendar& C) { C.SetLatitude(60.0f); }},
        {"longitude", [](TZKCalendar& C) { C.SetLongitude(-18.5f); }},
    };
    for (const auto& Ch : Changes) {
        TZKCalendar Cal;
        Cal.SetLatitude(59.33f);
        Cal.SetLongitude(-18.07f);
        Cal.SetDate(Start);
        Cal.UpdateCalendar(2);
        const TDayAstroData Held = Cal.AstroData();
        Ch.Change(Cal);
        Cal.UpdateCalendar(2);
        const TDayAstroData& Read = Cal.AstroData();
        EXPECT_TRUE(SameData(Read, DayAlone(Cal.Date(), Cal.Latitude(), Cal.Longitude(), 2))) << Ch.Name;
        EXPECT_FALSE(SameData(Read, Held)) << Ch.Name;
    }
}

} // namespace
