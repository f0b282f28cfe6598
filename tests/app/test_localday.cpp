// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The six time labels of the window show the events of the selected local day, "-" per label
// where the body has no such event that day: the calendar's own table of places and days.
#include "LocalDayCases.h"
#include "behaviour_fixture.h"

#include <cmath>

namespace {

using LocalDayLabels = BehaviourTest;

int Seconds(const QTime& t) { return t.hour() * 3600 + t.minute() * 60 + t.second(); }

} // namespace

TEST_F(LocalDayLabels, EachLabelShowsTheLocalDaysEventOrDash)
{
    FinishStartUp();
    static const char* const Labels[6] = {"uppgang", "hogstupp", "nedgang", "soluppgang", "solhogstupp", "solnedgang"};
    for (const TLocalDayCase& C : LocalDayCases) {
        SCOPED_TRACE(std::string(C.Place) + " " + std::to_string(C.Y) + "-" + std::to_string(C.M) + "-" +
                     std::to_string(C.D));
        Calendar()->SetLatitude(C.Latitude);
        Calendar()->SetLongitude(C.LongitudeWest);
        Form->State.TimeOffset = C.Offset;
        // A date change runs the window's own refresh of the labels.
        Calendar()->SetDate(DateUtils::EncodeDate(C.Y, C.M, C.D) + 0.5);
        for (int I = 0; I < 6; ++I) {
            const QString shown = Text(Labels[I]);
            const QString expected = QString::fromLatin1(C.Times[I]);
            if (expected == QLatin1String("-")) {
                EXPECT_EQ(shown.toStdString(), "-") << Labels[I];
                continue;
            }
            const QTime at = UsTimeOf(shown);
            ASSERT_TRUE(at.isValid()) << Labels[I] << ": " << shown.toStdString();
            int apart = std::abs(Seconds(at) - Seconds(QTime::fromString(expected, QStringLiteral("HH:mm:ss"))));
            apart = std::min(apart, 86400 - apart);
            EXPECT_LE(apart, I < 3 ? MoonBoundSeconds : SunBoundSeconds(C.Latitude)) << Labels[I] << ": " << shown.toStdString();
        }
    }
}
