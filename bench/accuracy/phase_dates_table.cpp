// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints, for every day of a span of years, the phase-date labels of the window that the day joins
// (new moon, first quarter, full moon, last quarter) and its lunation value, as the window's own
// mean-lunation measure gives them (phase_dates.js compares them with the true phases; a
// measuring tool, not part of the test suite). The labels are worked out month by month as the
// window does: each day from its phase number and the next day's, the month's last day from its
// own number twice.
//
// Output: one tab-separated row per day, with a header row.
//   date  value  new  first  full  last
// value is LunationValue (0 at mean new moon, 1 at mean full moon); the four flags are 1 where the
// day is listed in that label, else 0.
//
// Usage: phase_dates_table FIRST_YEAR LAST_YEAR
#include "Lunation.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool Leap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : days[m - 1];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FIRST_YEAR LAST_YEAR\n", argv[0]);
        return 2;
    }
    const int first = std::atoi(argv[1]);
    const int last = std::atoi(argv[2]);
    if (first < 1600 || last > 2999 || first > last) {
        std::fprintf(stderr, "%s: the years lie within 1600 ... 2999\n", argv[0]);
        return 2;
    }
    using Lunation::TDatePart;
    std::printf("date\tvalue\tnew\tfirst\tfull\tlast\n");
    for (int y = first; y <= last; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const int length = DaysIn(y, m);
            const auto Y = static_cast<TDatePart>(y), M = static_cast<TDatePart>(m);
            int e = Lunation::PhaseNumber(Y, M, 1);
            for (int n = 1; n <= length; ++n) {
                const int f = n + 1 <= length ? Lunation::PhaseNumber(Y, M, static_cast<TDatePart>(n + 1)) : e;
                const Lunation::TPhaseDayKinds k = Lunation::PhaseDayKinds(e, f);
                std::printf("%04d-%02d-%02d\t%.6Lf\t%d\t%d\t%d\t%d\n", y, m, n,
                            Lunation::LunationValue(Y, M, static_cast<TDatePart>(n)), k.NewMoon, k.FirstQuarter,
                            k.FullMoon, k.LastQuarter);
                e = f;
            }
        }
    }
    return 0;
}
