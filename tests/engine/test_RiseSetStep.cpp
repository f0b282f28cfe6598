// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The book's single step for rising, transit and setting, on its own worked example.
#include "EngineDetail.h"
#include "TimeFunc.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace TimeFunc;
using EngineTest::MakeDT;

TEST(RiseSetStep, MeeusExample15a)
{
    // Venus at Boston (42°20' N, 71°05' W) on 1988 March 20: the book's apparent right ascensions
    // and declinations at 0h TD of the 19th, 20th and 21st, the apparent sidereal time at 0h UT
    // (11h50m58.10s), delta T 56 s and the standard altitude of a planet, -0.5667 degree.
    Detail::TRiseSetInput in{};
    const long double alpha[] = {40.68021L, 41.73129L, 42.78204L};
    const long double delta[] = {18.04761L, 18.44092L, 18.82742L};
    for (int k = 0; k < 3; ++k) {
        in.Alpha[k] = alpha[k];
        in.Delta[k] = delta[k];
    }
    in.Theta0 = 177.74208L;
    in.Latitude = 42.3333L;
    in.Longitude = 71.0833L;
    in.H0 = -0.5667L;
    in.DeltaT = 56.0L / 86400;
    const TDateTime d0 = MakeDT(1988, 3, 20);
    const Detail::TSingleStep s = Detail::SingleStep(in, d0);
    ASSERT_TRUE(s.Crosses);
    ASSERT_FALSE(s.Failed);

    struct Case {
        const char* name;
        TSkyEvent event;
        long double estimate; // the book's m before the correction
        long double corrected;
        const char* shown;    // the book's result, to the minute
    };
    const Case cases[] = {
        {"rising", seRise, 0.51817L, 0.51766L, "12:25"},
        {"transit", seTransit, 0.81965L, 0.81980L, "19:41"},
        {"setting", seSet, 0.12113L, 0.12130L, "02:55"},
    };
    for (const Case& c : cases) {
        const TDateTime at = c.event == seRise ? s.Rise : c.event == seSet ? s.Set : s.Transit;
        // The book works from its own rounded m0, so its m1 and m2 may differ by a unit of the last place.
        EXPECT_NEAR(s.Estimate[c.event], c.estimate, 1.5e-5L) << c.name;
        EXPECT_NEAR(at - d0, c.corrected, 1.5e-5L) << c.name;
        // To the minute as the book rounds it.
        const long long minutes = std::llround((at - d0) * 1440);
        char text[48];
        std::snprintf(text, sizeof text, "%02lld:%02lld", minutes / 60, minutes % 60);
        EXPECT_STREQ(text, c.shown) << c.name;
    }
}

TEST(RiseSetStep, ShiftedStepPlacesTheNeighbouringDaysEvent)
{
    // The same example's estimates moved by a day give Venus' events a day before and after: about
    // 4 minutes earlier each day (a sidereal day), never the same instant.
    Detail::TRiseSetInput in{};
    const long double alpha[] = {40.68021L, 41.73129L, 42.78204L};
    const long double delta[] = {18.04761L, 18.44092L, 18.82742L};
    for (int k = 0; k < 3; ++k) {
        in.Alpha[k] = alpha[k];
        in.Delta[k] = delta[k];
    }
    in.Theta0 = 177.74208L;
    in.Latitude = 42.3333L;
    in.Longitude = 71.0833L;
    in.H0 = -0.5667L;
    const Detail::TSingleStep s = Detail::SingleStep(in, 0);
    for (TSkyEvent kind : {seRise, seSet, seTransit}) {
        const TDateTime own = kind == seRise ? s.Rise : kind == seSet ? s.Set : s.Transit;
        for (int days : {-1, 1}) {
            TDateTime at = 0;
            ASSERT_TRUE(Detail::ShiftedStep(in, s, kind, days, at)) << int(kind) << " " << days;
            // Venus rises, culminates and sets about one minute earlier each day in March 1988.
            EXPECT_NEAR((at - own - days) * 1440, -1.0 * days, 3.0) << int(kind) << " " << days;
        }
    }
}

} // namespace
