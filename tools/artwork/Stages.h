// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The stage of the lunation each moon picture (and its tray icon of the same number) shows.
//
// The window picks a picture through a phase number that runs linearly with the Moon's age:
// 0 at new moon, 10000 at full moon, and back. A phase number p therefore stands for a mean
// elongation of p / 10000 * 180 degrees, waxing or waning. Each picture shows the middle of the
// band of phase numbers that selects it; pictures the selection never picks (they only appear in
// passing while the picture steps towards its target) lie between their neighbours.
#pragma once

#include "MoonPicturePlace.h"

#include <array>

struct Stage {
    int image;           // picture number, 1 ... 28
    double elongation;   // degrees from the Sun: 0 new moon, 90 quarter, 180 full moon
    bool waxing;         // waxing: lit on the right (west limb); waning: lit on the left
    const char* what;
};

// Elongation in degrees for the middle of a band of phase numbers.
constexpr double BandMiddle(int first, int last) { return (first + last) / 2.0 / 10000.0 * 180.0; }

inline constexpr std::array<Stage, 28> kStages{{
    {1, BandMiddle(500, 791), true, "waxing crescent"},
    {2, BandMiddle(792, 1583), true, "waxing crescent"},
    {3, BandMiddle(1584, 2375), true, "waxing crescent"},
    {4, BandMiddle(2376, 3167), true, "waxing crescent"},
    {5, BandMiddle(3168, 3959), true, "waxing crescent"},
    {6, BandMiddle(3960, 4751), true, "waxing, a little less than half lit"},
    {7, 90.0, true, "first quarter"},
    {8, BandMiddle(5544, 6335), true, "waxing gibbous, just over half lit"},
    {9, BandMiddle(6336, 7127), true, "waxing gibbous"},
    {10, BandMiddle(7128, 7919), true, "waxing gibbous"},
    {11, 145.0, true, "waxing gibbous, nearly full (passed in animation only)"},
    {12, BandMiddle(7920, 9294), true, "nearly full, waxing"},
    {13, 180.0, true, "full moon"},
    {14, BandMiddle(8712, 9294), false, "just past full"},
    {15, 156.0, false, "waning gibbous, nearly full (passed in animation only)"},
    {16, BandMiddle(7920, 8711), false, "waning gibbous"},
    {17, BandMiddle(7128, 7919), false, "waning gibbous"},
    {18, BandMiddle(6336, 7127), false, "waning gibbous"},
    {19, BandMiddle(5544, 6335), false, "waning gibbous, just over half lit"},
    {20, BandMiddle(3960, 4751), false, "waning, a little less than half lit"},
    {21, BandMiddle(3168, 3959), false, "waning crescent"},
    {22, BandMiddle(2376, 3167), false, "waning crescent"},
    {23, BandMiddle(1584, 2375), false, "waning crescent"},
    {24, 0.0, true, "new moon"},
    {25, BandMiddle(350, 499), true, "thinnest waxing crescent"},
    {26, BandMiddle(792, 1583), false, "thin waning crescent"},
    {27, 90.0, false, "last quarter"},
    {28, BandMiddle(350, 791), false, "thinnest waning crescent"},
}};

// The window places pictures 25 and 28 lower and higher than the others; the disc is moved the
// other way inside those pictures so that all discs coincide.
constexpr int DiscShiftY(int image) { return -Assets::MoonPictureDrop(image); }
