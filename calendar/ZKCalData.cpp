// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The month calendar control: the selected day's data (calendar facts, the Moon and the Sun,
// season starts and signs).
#include "ZKCal.h"

#include "TimeFunc.h"
#include "ZKUtils.h"

#include <cmath>

namespace {

constexpr long double OneHour = 0.041666666666666666668L; // 1/24 day

int DaySerial(TDateTime Value)
{
    return static_cast<int>(std::floor(Value));
}

} // namespace

// --- Day data -------------------------------------------------------------------------------

void TZKCalendar::UpdateCalendar(double TimeOffset)
{
    FUpdating = true;
    struct TResetUpdating {
        bool& Flag;
        ~TResetUpdating() { Flag = false; }
    } ResetUpdating{FUpdating};

    int Y = 0, M = 0, D = 0;
    DateUtils::DecodeDate(FDate, Y, M, D);
    FDayOfYear = static_cast<std::uint16_t>(ZKUtils::DayOfYear(FDate));
    FWeekOfYear = ZKUtils::WeekOfYear(FDate);
    FMonthDays = static_cast<std::uint16_t>(DaysInMonth());
    FSeason = SeasonOf(FDate);
    FZodiacSign = ZodiacSignOf(FDate);
    // The astronomy waits for its reader (AstroData): the calendar's own update of a date change
    // is followed at once by the main window's at its offset, and only that one is read.
    if (FCalendarOptions.Contains(coCalcAstroData))
        FAstroWanted = TAstroInputs{FDate, FLatitude, FLongitude, TimeOffset};
    FMonthOffset = MonthOffsetOf(DateUtils::DayOfWeek(DateUtils::EncodeDate(Y, M, 1)), FStartOfWeek);
    int C = 0, R = 0;
    CellOfDay(D, FMonthOffset, C, R);
    MoveColRow(C, R);
    // The cell may stay where it was while its date changed (the same place in another month).
    CurrentCellChanged();
    update();
}

const TDayAstroData& TZKCalendar::AstroData() const
{
    if (FAstroWanted && FAstroWanted != FAstroHeld) {
        ++FDayComputations;
        // A failure leaves the fields written so far and is retried by the next reader.
        FAstroHeld.reset();
        CalcMoonData(*FAstroWanted, FAstroData);
        CalcSunData(*FAstroWanted, FAstroData);
        FAstroHeld = FAstroWanted;
    }
    if (FAstroWanted) {
        // The distance of the present moment of the selected day: the clock's time of day on that
        // date, as the instant it is at the offset. It is read anew each time, so a window left
        // open follows the clock with every refresh, whenever the date was picked.
        const long double Present = std::floor(FAstroWanted->Date) + DateUtils::TimeNow();
        FAstroData.MoonDistance =
            TimeFunc::MoonDistance(static_cast<TDateTime>(Present - FAstroWanted->TimeOffset / 24.0L));
    }
    return FAstroData;
}

long double TZKCalendar::DailyMinimumIllumination(TDateTime Date)
{
    const long double D0 = std::floor(Date);
    return LeastOfDay([D0](int H) {
        return TimeFunc::MoonIlluminatedFraction(static_cast<TDateTime>(D0 + H * OneHour));
    });
}

namespace {

// The event as the calendar stores it: the local time of the instant, or 00:00 of the local day
// where the body does not have it.
TDateTime LocalTime(const TimeFunc::TDayEvent& Event, long double T, TDateTime Date, bool& Has)
{
    Has = Event.Found;
    return Has ? static_cast<TDateTime>(Event.At + T) : std::floor(Date);
}

} // namespace

void TZKCalendar::CalcMoonData(const TAstroInputs& In, TDayAstroData& Data)
{
    const TDateTime Date = In.Date;
    const long double T = In.TimeOffset / 24.0L;

    // The day's own minimum is asked for twice by the trend rule; it is the same number both times.
    const long double Before = DailyMinimumIllumination(Date - 1);
    const long double Here = DailyMinimumIllumination(Date);
    const long double After = DailyMinimumIllumination(Date + 1);
    if (Before > Here)
        Data.MoonTrend = After > Here ? mtNewMoon : mtWaning;
    else
        Data.MoonTrend = After >= Here ? mtWaxing : mtFullMoon;

    const TimeFunc::TLocalDayEvents Moon =
        TimeFunc::LocalDayEvents(false, Date, In.TimeOffset, In.Latitude, In.Longitude);
    Data.MoonRise = LocalTime(Moon.Rise, T, Date, Data.HasMoonRise);
    Data.MoonSet = LocalTime(Moon.Set, T, Date, Data.HasMoonSet);
    Data.MoonTransit = LocalTime(Moon.Transit, T, Date, Data.HasMoonTransit);

    // At the start of the selected local day.
    const long double D0 = std::floor(Date);
    Data.MoonIllumination = TimeFunc::MoonIlluminatedFraction(static_cast<TDateTime>(D0 - T));
}

void TZKCalendar::CalcSunData(const TAstroInputs& In, TDayAstroData& Data)
{
    const TDateTime Date = In.Date;
    Data.SunDistance = TimeFunc::SunDistance(Date) * TimeFunc::AstronomicalUnitKm;
    const long double T = In.TimeOffset / 24.0L;
    const TimeFunc::TLocalDayEvents Sun = TimeFunc::LocalDayEvents(true, Date, In.TimeOffset, In.Latitude, In.Longitude);
    Data.SunRise = LocalTime(Sun.Rise, T, Date, Data.HasSunRise);
    Data.SunSet = LocalTime(Sun.Set, T, Date, Data.HasSunSet);
    Data.SunTransit = LocalTime(Sun.Transit, T, Date, Data.HasSunTransit);
}

void TZKCalendar::CalcSeasonStarts()
{
    const int Y = Year();
    FWinterStart = DaySerial(TimeFunc::SeasonStart(Y, TimeFunc::skDecemberSolstice));
    FSpringStart = DaySerial(TimeFunc::SeasonStart(Y, TimeFunc::skMarchEquinox));
    FSummerStart = DaySerial(TimeFunc::SeasonStart(Y, TimeFunc::skJuneSolstice));
    FAutumnStart = DaySerial(TimeFunc::SeasonStart(Y, TimeFunc::skSeptemberEquinox));
}

TSeason TZKCalendar::SeasonOf(TDateTime Date) const
{
    const double D = std::floor(Date);
    if (D < FSpringStart)
        return snWinter;
    if (D < FSummerStart)
        return snSpring;
    if (D < FAutumnStart)
        return snSummer;
    if (D < FWinterStart)
        return snAutumn;
    return snWinter;
}

std::uint8_t TZKCalendar::ZodiacSignOf(TDateTime Date)
{
    // First day of the year of each sign from Aquarius on; before day 21 and from day 355 Capricorn.
    static constexpr int FirstDays[] = {21, 50, 80, 112, 142, 173, 204, 236, 267, 297, 327, 355};
    const int N = ZKUtils::DayOfYear(Date);
    for (int Sign = 11; Sign >= 0; --Sign) {
        if (N >= FirstDays[Sign])
            return static_cast<std::uint8_t>(Sign);
    }
    return 11;
}
