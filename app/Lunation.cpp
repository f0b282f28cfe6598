// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own phase measure: day numbers, the lunation value, phase slots and good fish days.
#include "Lunation.h"

#include <cmath>
#include <cstdlib>

namespace Lunation {

long double RoundToReal48(long double x)
{
    if (x == 0.0L || !std::isfinite(x))
        return x;
    int exponent = 0;
    const long double mantissa = std::frexp(x, &exponent); // |mantissa| in [0.5, 1)
    // 40 significant bits; std::round takes halves away from zero.
    return std::ldexp(std::round(std::ldexp(mantissa, 40)), exponent - 40);
}

long long RoundHalfEven(long double x)
{
    if (!(std::fabs(x) < 9.0e18L)) // NaN or beyond the integer's range
        return 0;
    const long double lower = std::floor(x);
    const long double diff = x - lower;
    long double result = lower;
    if (diff > 0.5L || (diff == 0.5L && std::fmod(lower, 2.0L) != 0.0L))
        result = lower + 1.0L;
    return static_cast<long long>(result);
}

std::int32_t JulianDayNumber(TDatePart Year, TDatePart Month, TDatePart Day)
{
    std::int32_t year = Year;
    std::int32_t month = Month;
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    month -= 3;
    const std::int32_t century = year / 100;
    const std::int32_t yearOfCentury = year % 100;
    // The two products are shifted as unsigned values, as the formula is written.
    const auto centuryDays = static_cast<std::int32_t>(static_cast<std::uint32_t>(century * 146097) >> 2);
    const auto yearDays = static_cast<std::int32_t>(static_cast<std::uint32_t>(yearOfCentury * 1461) >> 2);
    return centuryDays + yearDays + (month * 153 + 2) / 5 + static_cast<std::int32_t>(Day) + 1721119;
}

long double LunationValue(TDatePart Year, TDatePart Month, TDatePart Day)
{
    constexpr long double epochShift = 4.867L;
    constexpr long double perLunation = 0.0338632021450306767L; // 1 / 29.53058
    const std::int32_t j = JulianDayNumber(Year, Month, Day);
    const long double t = RoundToReal48((static_cast<long double>(j) + epochShift) * perLunation);
    const long double f = t - std::trunc(t);
    const long double s = RoundToReal48(2.0L * f - 1.0L);
    return RoundToReal48(std::fabs(s));
}

namespace {

struct TBand {
    std::int32_t From; // lowest phase number of the band, inclusive
    int Slot;
};

// Bands in descending order of their lower edge; the first band whose edge is reached wins.
constexpr TBand WaxingBands[] = {
    {9295, 16}, {8580, 15}, {7920, 14}, {7128, 12}, {6336, 11}, {5544, 10}, {4752, 9}, {3960, 8},
    {3168, 7},  {2376, 6},  {1584, 5},  {792, 4},   {500, 3},   {350, 2},   {0, 1},
};
constexpr TBand WaningBands[] = {
    {9295, 17}, {8712, 19}, {7920, 21}, {7128, 22}, {6336, 23}, {5544, 24}, {4752, 25},
    {3960, 26}, {3168, 27}, {2376, 28}, {1584, 29}, {792, 30},  {350, 31},  {0, 1},
};

template <std::size_t N>
int SlotOf(const TBand (&bands)[N], std::int32_t today)
{
    for (const TBand& band : bands)
        if (today >= band.From)
            return band.Slot;
    return bands[N - 1].Slot; // below 0 cannot come from PhaseNumber; treat it as new moon
}

} // namespace

std::int32_t PhaseNumber(TDatePart Year, TDatePart Month, TDatePart Day)
{
    return static_cast<std::int32_t>(RoundHalfEven(LunationValue(Year, Month, Day) * 10000.0L));
}

int SelectPhaseSlot(std::int32_t Today, std::int32_t Tomorrow)
{
    return Today < Tomorrow ? SlotOf(WaxingBands, Today) : SlotOf(WaningBands, Today);
}

bool IsGoodFishDay(std::int32_t Today, std::int32_t Tomorrow)
{
    if (Today <= 1734)
        return Today < Tomorrow;
    if (Today <= 3494)
        return true;
    if (Today <= 8413)
        return false;
    return true;
}

TPhaseDayKinds PhaseDayKinds(std::int32_t Today, std::int32_t Tomorrow)
{
    // A quarter is the day nearer to half lit than the next one, on the side the Moon is going.
    const bool nearQuarter = Today > 4000 && Today < 6000 && std::abs(Today - 5000) <= std::abs(Tomorrow - 5000);
    return {
        Today < 500 && Today <= Tomorrow,
        nearQuarter && Today <= Tomorrow,
        Today > 9500 && Today >= Tomorrow,
        nearQuarter && Today >= Tomorrow,
    };
}

} // namespace Lunation
