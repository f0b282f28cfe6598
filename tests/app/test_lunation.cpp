// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own phase measure: day numbers, lunation values, slots and good fish days.
#include "Lunation.h"

#include <QDate>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>

using namespace Lunation;

namespace {

// True when x needs no more than 40 significant bits.
bool FitsIn40Bits(long double x)
{
    int exponent = 0;
    // frexp returns a fraction from 0.5 up to 1, so scaling by 2^40 puts the 40 leading bits in
    // front of the binary point, and a remainder behind it means that a lower bit is set. For 1.0
    // the fraction is 0.5 and scaled is 2^39, a whole number. The exponent is not used, since size
    // does not matter here, and zero passes as 0.
    const long double scaled = std::ldexp(std::frexp(x, &exponent), 40);
    return scaled == std::trunc(scaled);
}

} // namespace

TEST(RoundToReal48, RoundsTo40SignificantBitsTiesAwayFromZero)
{
    // The leading bit of 1.x stands for 2^0, so the 40th stands for 2^-39. The smallest part used
    // below, ulp / 4, is 2^-41 and still fits a long double beside 1, so the inputs are exact and
    // EXPECT_EQ can compare without a tolerance.
    const long double ulp = std::ldexp(1.0L, -39); // one unit in the last kept place of 1.x
    struct Case {
        const char* name;
        long double in;
        long double out;
    };
    // The tie 1 + ulp/2 would go down to 1 under rounding to even, so that row tells the two rules
    // apart; the tie above an odd unit comes out the same under both. In the carry row the
    // neighbours of 2 - ulp/2 are 2 - ulp and 2, and going away from zero needs the next exponent.
    // The rows scaled by 2^60 and 2^-60 show that the rounding place follows the leading bit, not
    // a fixed fraction.
    const Case cases[] = {
        {"zero", 0.0L, 0.0L},
        {"one", 1.0L, 1.0L},
        {"last kept bit", 1.0L + ulp, 1.0L + ulp},
        {"below half a unit", 1.0L + ulp / 4, 1.0L},
        {"half a unit rounds up", 1.0L + ulp / 2, 1.0L + ulp},
        {"half a unit negative rounds down", -(1.0L + ulp / 2), -(1.0L + ulp)},
        {"three quarters of a unit", 1.0L + 3 * ulp / 4, 1.0L + ulp},
        {"half above an odd unit", 1.0L + ulp + ulp / 2, 1.0L + 2 * ulp},
        {"large value", std::ldexp(1.0L + ulp / 2, 60), std::ldexp(1.0L + ulp, 60)},
        {"small value", std::ldexp(1.0L + ulp / 4, -60), std::ldexp(1.0L, -60)},
        {"carry into the exponent", 2.0L - ulp / 2, 2.0L},
    };
    for (const Case& c : cases) {
        const long double got = RoundToReal48(c.in);
        EXPECT_EQ(got, c.out) << c.name;
        EXPECT_TRUE(FitsIn40Bits(got)) << c.name;
    }
}

TEST(RoundToReal48, IsIdempotentAndCloseOverManyValues)
{
    for (int i = 1; i < 5000; ++i) {
        // x runs from about 4.9 to about 174 and so crosses several powers of two, each of which
        // moves the last kept place.
        const long double x = (i * 0.0338632021450306767L + 4.867L) * 1.000001L;
        const long double r = RoundToReal48(x);
        EXPECT_TRUE(FitsIn40Bits(r)) << i;
        EXPECT_EQ(RoundToReal48(r), r) << i;
        // For x from 2^e up to 2^(e+1) the kept values lie 2^(e-39) apart, so rounding to the
        // nearest is off by 2^(e-40) at most, and that is no more than |x| * 2^-40.
        EXPECT_LE(std::fabs(r - x), std::ldexp(std::fabs(x), -40)) << i;
    }
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    struct Case {
        long double in;
        long long out;
    };
    // Ties come with both an even and an odd whole part: 1.5 and 2.5 both give 2, and 384400.5
    // stays at 384400 while 384401.5 rises to 384402. The values just beside 0.5 show that only a
    // true tie looks at evenness. The product 50 * 1.67 stands at the tie 83.5, whose even
    // neighbour is 84.
    const Case cases[] = {
        {0.5L, 0},         {1.5L, 2},          {2.5L, 2},        {-0.5L, 0},       {-1.5L, -2},
        {0.49999L, 0},     {0.50001L, 1},      {99.5L, 100},     {384400.5L, 384400}, {384401.5L, 384402},
        {83.5L, 84},       {50 * 1.67L, 84},   {3 * 1.67L, 5},   {-3.2L, -3},      {7.0L, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << static_cast<double>(c.in);
}

TEST(JulianDayNumber, KnownDates)
{
    struct Case {
        TDatePart y, m, d;
        std::int32_t jdn;
    };
    // The expected values are the standard Julian day numbers, one whole number per Gregorian
    // date. 1582-10-15 is the first day of that calendar.
    const Case cases[] = {
        {2000, 1, 1, 2451545},  {1600, 1, 1, 2305448}, {1582, 10, 15, 2299161},
        {1858, 11, 17, 2400001}, {2024, 3, 1, 2460371}, {2999, 12, 31, 2816787},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JulianDayNumber(c.y, c.m, c.d), c.jdn) << c.y << '-' << c.m << '-' << c.d;
}

TEST(JulianDayNumber, DayPastTheMonthsEndCarriesIntoTheNextMonth)
{
    struct Case {
        TDatePart y, m, d;   // one past the end
        TDatePart ny, nm;    // the next month, day 1
    };
    // One day past the end has to equal day 1 of the next month, so that day + 1 can stand for
    // tomorrow without knowing the month's length. The rows cover both lengths of February, a
    // 30-day and a 31-day month, and December, which also has to raise the year. 1900 is no leap
    // year, so its 29 February is already 1 March.
    const Case cases[] = {
        {2024, 2, 30, 2024, 3}, {2023, 2, 29, 2023, 3}, {2026, 1, 32, 2026, 2},
        {2026, 4, 31, 2026, 5}, {2026, 12, 32, 2027, 1}, {1900, 2, 29, 1900, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JulianDayNumber(c.y, c.m, c.d), JulianDayNumber(c.ny, c.nm, 1))
            << c.y << '-' << c.m << '-' << c.d;
}

TEST(JulianDayNumber, AgreesWithQDateOnEveryDayOfTheListedYears)
{
    // The loop covers about half a million days, so ASSERT stops at the first mismatch instead of
    // reporting each later one.
    for (QDate d(1600, 1, 1); d <= QDate(2999, 12, 31); d = d.addDays(1))
        ASSERT_EQ(JulianDayNumber(d.year(), d.month(), d.day()), d.toJulianDay()) << d.toString(Qt::ISODate).toStdString();
}

TEST(PhaseNumber, KnownDays)
{
    struct Case {
        TDatePart y, m, d;
        std::int32_t phase;
    };
    // The scale runs from 0 at new moon to 10000 at full moon and back, so a number alone does not
    // tell rising from falling: 2016-05-20 and 2016-05-22 give 9322 and 9323 on the two sides of
    // the full moon. 2024-02-30 has to match 2024-03-01, which is the carry of JulianDayNumber
    // seen through this function.
    const Case cases[] = {
        {2000, 1, 6, 39},     {2000, 1, 21, 9880},  {2000, 1, 1, 3426},  {2026, 12, 15, 4239},
        {2026, 12, 16, 4916}, {2024, 2, 29, 6571},  {2024, 3, 1, 5893},  {2024, 2, 30, 5893},
        {2016, 5, 21, 10000}, {2016, 5, 22, 9323},  {2016, 5, 20, 9322}, {1991, 12, 6, 0},
        {1991, 12, 7, 677},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhaseNumber(c.y, c.m, c.d), c.phase) << c.y << '-' << c.m << '-' << c.d;
}

TEST(PhaseNumber, StaysInRangeAndMovesAboutALunationStepADay)
{
    // -1 lies outside the range and marks that there is no day before the first to compare with.
    int previous = -1;
    for (QDate d(1600, 1, 1); d <= QDate(2999, 12, 31); d = d.addDays(1)) {
        const int p = PhaseNumber(d.year(), d.month(), d.day());
        ASSERT_GE(p, 0) << d.toString(Qt::ISODate).toStdString();
        ASSERT_LE(p, 10000) << d.toString(Qt::ISODate).toStdString();
        if (previous >= 0) { // the value moves 2/29.53 of its range per day, less near a turn
            // A day's step is 10000 * 2 / 29.53, about 677.3, and with both ends being whole
            // numbers the difference can reach 678, as from 9322 to 10000 in May 2016. Across a
            // new or full moon the value turns back within the day, so the difference there is
            // smaller.
            ASSERT_LE(std::abs(p - previous), 678) << d.toString(Qt::ISODate).toStdString();
        }
        previous = p;
    }
}

TEST(SelectPhaseSlot, BandsAndEdges)
{
    struct Case {
        std::int32_t today, tomorrow;
        int slot;
    };
    // Tomorrow's number serves only to pick the table, waxing when today is strictly below it;
    // today's number then picks the band. So 791 gives slot 3 when waxing and 31 when not, while
    // below 350 both tables give slot 1. The 10001 in the last waxing row lies beyond the scale so
    // that 10000 can count as waxing.
    const Case cases[] = {
        // waxing
        {0, 677, 1},        {349, 1000, 1},     {350, 1000, 2},     {499, 1000, 2},
        {500, 1000, 3},     {791, 1400, 3},     {792, 1400, 4},     {3960, 4600, 8},
        {4239, 4916, 8},    {4752, 5400, 9},    {7919, 8500, 12},   {7920, 8500, 14},
        {8579, 9200, 14},   {8580, 9200, 15},   {9294, 9900, 15},   {9295, 9900, 16},
        {9322, 10000, 16},  {10000, 10001, 16},
        // not waxing
        {10000, 9323, 17},  {9295, 9000, 17},   {9294, 9000, 19},   {8712, 8000, 19},
        {8711, 8000, 21},   {7920, 7300, 21},   {7919, 7300, 22},   {4752, 4100, 25},
        {4751, 4100, 26},   {792, 100, 30},     {791, 100, 31},     {350, 0, 31},
        {349, 0, 1},        {0, 0, 1},
        // equal numbers count as not waxing
        {5000, 5000, 25},   {9500, 9500, 17},   {400, 400, 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectPhaseSlot(c.today, c.tomorrow), c.slot) << c.today << " -> " << c.tomorrow;
}

// Every row of the two band tables as written: waxing (today below tomorrow) and not waxing,
// with the lowest and highest phase number of each row, so that each of the 27 edges between
// neighbouring rows is tried from both sides.
TEST(SelectPhaseSlot, EveryRowOfBothTablesAtBothEnds)
{
    struct Row {
        std::int32_t from, to;
        int slot;
    };
    const Row waxing[] = {
        {0, 349, 1},       {350, 499, 2},     {500, 791, 3},     {792, 1583, 4},    {1584, 2375, 5},
        {2376, 3167, 6},   {3168, 3959, 7},   {3960, 4751, 8},   {4752, 5543, 9},   {5544, 6335, 10},
        {6336, 7127, 11},  {7128, 7919, 12},  {7920, 8579, 14},  {8580, 9294, 15},  {9295, 10000, 16},
    };
    const Row notWaxing[] = {
        {9295, 10000, 17}, {8712, 9294, 19},  {7920, 8711, 21},  {7128, 7919, 22},  {6336, 7127, 23},
        {5544, 6335, 24},  {4752, 5543, 25},  {3960, 4751, 26},  {3168, 3959, 27},  {2376, 3167, 28},
        {1584, 2375, 29},  {792, 1583, 30},   {350, 791, 31},    {0, 349, 1},
    };
    // Each row that does not start at 0 has one edge to the row below it. The 15 waxing rows give
    // 14 edges and the 14 others give 13, together 27, so the count fails when a row is added or
    // lost.
    int edges = 0;
    for (const Row& r : waxing) {
        for (const std::int32_t today : {r.from, r.to}) {
            EXPECT_EQ(SelectPhaseSlot(today, today + 1), r.slot) << "waxing " << today;
            // 10001 is above and -1 below every phase number, so together with the nearest
            // neighbours they show that the size of the step has no influence, only its direction.
            EXPECT_EQ(SelectPhaseSlot(today, 10001), r.slot) << "waxing " << today << " far below tomorrow";
        }
        edges += r.from > 0 ? 1 : 0;
    }
    for (const Row& r : notWaxing) {
        for (const std::int32_t today : {r.from, r.to}) {
            EXPECT_EQ(SelectPhaseSlot(today, today - 1), r.slot) << "waning " << today;
            EXPECT_EQ(SelectPhaseSlot(today, today), r.slot) << "level " << today;
            EXPECT_EQ(SelectPhaseSlot(today, -1), r.slot) << "waning " << today << " far above tomorrow";
        }
        edges += r.from > 0 ? 1 : 0;
    }
    EXPECT_EQ(edges, 27);
}

// The fish-day rule's four bands, each at both ends, for a waxing, a level and a waning day.
TEST(IsGoodFishDay, EveryBandAtBothEndsWaxingLevelAndWaning)
{
    struct Row {
        std::int32_t from, to;
        bool waxing, level, waning;
    };
    // Direction matters only in the lowest band, where a level day counts as not waxing. In the
    // other bands the three answers are equal.
    const Row rows[] = {
        {0, 1734, true, false, false},
        {1735, 3494, true, true, true},
        {3495, 8413, false, false, false},
        {8414, 10000, true, true, true},
    };
    for (const Row& r : rows)
        for (const std::int32_t today : {r.from, r.to}) {
            EXPECT_EQ(IsGoodFishDay(today, today + 1), r.waxing) << today << " waxing";
            EXPECT_EQ(IsGoodFishDay(today, today), r.level) << today << " level";
            EXPECT_EQ(IsGoodFishDay(today, today - 1), r.waning) << today << " waning";
        }
}

TEST(SelectPhaseSlot, NeverChoosesThePassingSlots)
{
    std::set<int> chosen;
    // A level day needs no call of its own, because it uses the same table as a falling one.
    for (int today = 0; today <= 10000; ++today) {
        chosen.insert(SelectPhaseSlot(today, today + 1));
        chosen.insert(SelectPhaseSlot(today, today - 1));
    }
    EXPECT_EQ(chosen.count(13), 0u);
    EXPECT_EQ(chosen.count(18), 0u);
    EXPECT_EQ(chosen.count(20), 0u);
    // The waxing table names 15 slots and the other 14, with slot 1 in both: 15 + 14 - 1 = 28,
    // which is the 31 slots less the three above.
    EXPECT_EQ(chosen.size(), 28u); // every other slot is reachable
}

TEST(IsGoodFishDay, BandsAndEdges)
{
    struct Case {
        std::int32_t today, tomorrow;
        bool good;
    };
    // At 1734 the answer turns on the direction, 2400 next giving true and 1000 or 1734 giving
    // false; at 1735 even a fall to 1000 is good.
    const Case cases[] = {
        {0, 677, true},      {1734, 2400, true},  {1734, 1000, false}, {1735, 1000, true},
        {1734, 1734, false}, {1000, 1000, false}, {3494, 2800, true},  {3495, 4100, false},
        {4239, 4916, false}, {8413, 9000, false}, {8414, 9000, true},  {8414, 7700, true},
        {10000, 9323, true}, {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGoodFishDay(c.today, c.tomorrow), c.good) << c.today << " -> " << c.tomorrow;
}

// The four phase-date conditions at each of their limits: new moon below 500 and not falling;
// full moon above 9500 and not rising; a quarter strictly between 4000 and 6000, no farther from
// 5000 than the next day, first when not falling and last when not rising.
TEST(PhaseDayKinds, EachLimitFromBothSides)
{
    struct Case {
        const char* what;
        std::int32_t today, tomorrow;
        bool newMoon, firstQuarter, fullMoon, lastQuarter;
    };
    // The quarter rows separate the range from the distance rule. 4000 to 6001 would pass on
    // distance, 1000 against 1001, so it fails by the range alone; 4001 to 5998 is in range but
    // fails on distance, 999 against 998. A level day meets both direction rules, which is why
    // 5000 and 4500 count as both quarters.
    const Case cases[] = {
        {"new: 0 rising", 0, 677, true, false, false, false},
        {"new: 499 rising", 499, 1176, true, false, false, false},
        {"new: 499 level", 499, 499, true, false, false, false},
        {"new: 500 rising", 500, 1177, false, false, false, false},
        {"new: 499 falling", 499, 498, false, false, false, false},
        {"new: 0 level", 0, 0, true, false, false, false},
        {"full: 9501 falling", 9501, 8824, false, false, true, false},
        {"full: 9501 level", 9501, 9501, false, false, true, false},
        {"full: 9500 falling", 9500, 8823, false, false, false, false},
        {"full: 9501 rising", 9501, 9502, false, false, false, false},
        {"full: 10000 falling", 10000, 9323, false, false, true, false},
        {"first: 4000 rising, far side", 4000, 6001, false, false, false, false},
        {"first: 4001 rising, next day equally far", 4001, 5999, false, true, false, false},
        {"first: 4001 rising, next day nearer", 4001, 5998, false, false, false, false},
        {"first: 4001 rising, next day farther", 4001, 6000, false, true, false, false},
        {"first: 4900 rising to 5100, equal distance", 4900, 5100, false, true, false, false},
        {"first: 4900 rising to 5099, next nearer", 4900, 5099, false, false, false, false},
        {"first: 5999 rising", 5999, 6676, false, true, false, false},
        {"first: 6000 rising", 6000, 6677, false, false, false, false},
        {"first: 5000 rising", 5000, 5677, false, true, false, false},
        {"last: 5999 falling, next day equally far", 5999, 4001, false, false, false, true},
        {"last: 5999 falling, next day nearer", 5999, 4002, false, false, false, false},
        {"last: 6000 falling", 6000, 3999, false, false, false, false},
        {"last: 4001 falling", 4001, 3324, false, false, false, true},
        {"last: 4000 falling", 4000, 3323, false, false, false, false},
        {"last: 5100 falling to 4900, equal distance", 5100, 4900, false, false, false, true},
        {"both quarters: 5000 level", 5000, 5000, false, true, false, true},
        {"both quarters: 4500 level", 4500, 4500, false, true, false, true},
        {"none: 3000 rising", 3000, 3677, false, false, false, false},
        {"none: 7000 falling", 7000, 6323, false, false, false, false},
    };
    for (const Case& c : cases) {
        const TPhaseDayKinds got = PhaseDayKinds(c.today, c.tomorrow);
        EXPECT_EQ(got.NewMoon, c.newMoon) << c.what;
        EXPECT_EQ(got.FirstQuarter, c.firstQuarter) << c.what;
        EXPECT_EQ(got.FullMoon, c.fullMoon) << c.what;
        EXPECT_EQ(got.LastQuarter, c.lastQuarter) << c.what;
    }
}

TEST(PhaseSlots, PicturesAndIconsAgreeAndCoverAll28)
{
    // A multiset keeps repeats, which the count of shared pictures below depends on.
    std::multiset<int> pictures;
    for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
        const TPhaseSlot& s = PhaseSlot(slot);
        EXPECT_EQ(s.Picture, s.Icon) << "slot " << slot;
        EXPECT_GE(s.Picture, 1) << "slot " << slot;
        EXPECT_LE(s.Picture, 28) << "slot " << slot;
        pictures.insert(s.Picture);
    }
    for (int picture = 1; picture <= 28; ++picture) {
        // 31 slots share 28 pictures, so three pictures serve two slots each: 25 + 3 * 2 = 31.
        const bool shared = picture == 12 || picture == 13 || picture == 14;
        EXPECT_EQ(pictures.count(picture), shared ? 2u : 1u) << "Image" << picture;
    }
}

TEST(PhaseSlots, NamedSlots)
{
    struct Case {
        int slot, picture;
    };
    const Case cases[] = {{1, 24}, {2, 25}, {3, 1}, {8, 6}, {9, 7}, {16, 13}, {17, 13},
                          {24, 19}, {25, 27}, {26, 20}, {30, 26}, {31, 28}};
    for (const Case& c : cases)
        EXPECT_EQ(PhaseSlot(c.slot).Picture, c.picture) << "slot " << c.slot;
    // The slots count from 1, so 0 and 32 are the nearest numbers outside and have to throw
    // instead of reading beside the table.
    EXPECT_THROW(PhaseSlot(0), std::out_of_range);
    EXPECT_THROW(PhaseSlot(32), std::out_of_range);
}

TEST(PhaseSlots, EveryRowOfTheSlotTable)
{
    // Slot 1 … 31 with its picture (and icon, which carries the same number), as the table lists them.
    const int picture[31] = {24, 25, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 12, 13,
                             13, 14, 14, 15, 16, 17, 18, 19, 27, 20, 21, 22, 23, 26, 28};
    // The array counts from 0 and the slots from 1, hence slot - 1.
    for (int slot = 1; slot <= 31; ++slot) {
        EXPECT_EQ(PhaseSlot(slot).Picture, picture[slot - 1]) << "slot " << slot;
        EXPECT_EQ(PhaseSlot(slot).Icon, picture[slot - 1]) << "slot " << slot;
    }
}

// One date taken through the whole chain: 4239 rises to 4916, which falls in the waxing band 3960
// to 4751 and gives slot 8 with picture 6, and it lies in the fish-day band 3495 to 8413, which is
// not good in either direction.
TEST(Lunation, December15th2026IsWaxingSlot8AndNoFishDay)
{
    const int today = PhaseNumber(2026, 12, 15);
    const int tomorrow = PhaseNumber(2026, 12, 16);
    EXPECT_EQ(SelectPhaseSlot(today, tomorrow), 8);
    EXPECT_EQ(PhaseSlot(8).Picture, 6);
    EXPECT_FALSE(IsGoodFishDay(today, tomorrow));
}
