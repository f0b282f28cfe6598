// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The six time labels of the window show the events of the selected local day, "-" per label
// where the body has no such event that day: the calendar's own table of places and days.
#include "LocalDayCases.h"
#include "behaviour_fixture.h"

#include <cmath>

namespace {

using LocalDayLabels = BehaviourTest;

} // namespace

TEST_F(LocalDayLabels, EachLabelShowsTheLocalDaysEventOrDash)
{
    FinishStartUp();
    for (const TLocalDayCase& C : LocalDayCases) {
        SCOPED_TRACE(std::string(C.Place) + " " + std::to_string(C.Y) + "-" + std::to_string(C.M) + "-" +
                     std::to_string(C.D));
        Calendar()->SetLatitude(C.Latitude);
        Calendar()->SetLongitude(C.LongitudeWest);
        Form->State.TimeOffset = C.Offset;
        // A date change runs the window's own refresh of the labels.
        Calendar()->SetDate(DateUtils::EncodeDate(C.Y, C.M, C.D) + 0.5);
        ExpectTimeLabels(C.Times, [&C](int I) { return I < 3 ? MoonBoundSeconds : SunBoundSeconds(C.Latitude); });
    }
}
