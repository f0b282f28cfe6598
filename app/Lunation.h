// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own phase measure: a mean lunation of 29.53058 days, independent of the engine.
#pragma once

#include <array>
#include <cstdint>

namespace Lunation {

// A calendar date as the window keeps it (Gregorian). Day may be one past the month's end:
// the day-number formula carries it into the next month by itself.
using TDatePart = std::uint16_t;

// Rounds x to 40 significant bits, ties away from zero: the value a 48-bit real
// (sign, 8-bit exponent, 39 stored fraction bits) would store.
long double RoundToReal48(long double x);

// The nearest integer to x, a half going to the even neighbour, whatever the rounding mode;
// the window rounds every shown number this way.
long long RoundHalfEven(long double x);

// Julian day number of a Gregorian date (2000-01-01 gives 2451545), in 32-bit integer arithmetic.
std::int32_t JulianDayNumber(TDatePart Year, TDatePart Month, TDatePart Day);

// 0 at mean new moon, 1 at mean full moon, falling and rising linearly in between.
long double LunationValue(TDatePart Year, TDatePart Month, TDatePart Day);

// LunationValue times 10000, rounded to the nearest integer with ties to even: 0 … 10000.
std::int32_t PhaseNumber(TDatePart Year, TDatePart Month, TDatePart Day);

inline constexpr int FirstSlot = 1;
inline constexpr int LastSlot = 31;

// The phase slot 1 … 31 of a day from its phase number and the next day's; waxing when Today < Tomorrow.
int SelectPhaseSlot(std::int32_t Today, std::int32_t Tomorrow);

// Whether the day is marked as a good fish day in the calendar.
bool IsGoodFishDay(std::int32_t Today, std::int32_t Tomorrow);

// The phase-date labels a day of the month may join, from its phase number and the next day's
// (the month's last day passes its own number as Tomorrow, so it counts as rising and falling).
struct TPhaseDayKinds {
    bool NewMoon;
    bool FirstQuarter;
    bool FullMoon;
    bool LastQuarter;
};
TPhaseDayKinds PhaseDayKinds(std::int32_t Today, std::int32_t Tomorrow);

// One phase slot: the number of its moon picture (Image1 … Image28) and of its phase icon
// (TrayIcon1 … TrayIcon28); the two always carry the same number.
struct TPhaseSlot {
    int Picture;
    int Icon;
};

// The 31 slots in the course of one lunation, slot 1 (new moon) first.
inline constexpr std::array<TPhaseSlot, LastSlot> PhaseSlots{{
    {24, 24}, {25, 25}, {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},
    {7, 7},   {8, 8},   {9, 9},   {10, 10}, {11, 11}, {12, 12}, {12, 12}, {13, 13},
    {13, 13}, {14, 14}, {14, 14}, {15, 15}, {16, 16}, {17, 17}, {18, 18}, {19, 19},
    {27, 27}, {20, 20}, {21, 21}, {22, 22}, {23, 23}, {26, 26}, {28, 28},
}};

// The entry of slot 1 … 31; throws std::out_of_range for any other slot.
inline const TPhaseSlot& PhaseSlot(int Slot)
{
    return PhaseSlots.at(static_cast<std::size_t>(Slot - FirstSlot));
}

} // namespace Lunation
