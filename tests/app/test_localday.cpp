// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The six time labels of the window show the events of the selected local day, "-" per label
// where the body has no such event that day.
#include "behaviour_fixture.h"

#include <cmath>

namespace {

using LocalDayLabels = BehaviourTest;

// Expected: astronomy-engine 2.1.19 (SearchRiseSet, upper limb, height 0; SearchHourAngle 0),
// its events within 00:00-24:00 at the offset, local times; "-" where it has none that day, and
// for a Moon that neither rises nor sets its transit too. Bounds as README states them: the Moon
// 13 min, the Sun 8 s up to 60 degrees, 3 min up to 66 and 5 min beyond.
constexpr int MoonBoundSeconds = 13 * 60;
int SunBoundSeconds(float Latitude)
{
    const float Far = std::fabs(Latitude);
    return Far <= 60 ? 8 : Far <= 66 ? 180 : 300;
}

struct TLabelCase {
    const char* Place;
    float Latitude, LongitudeWest;
    double Offset;
    int Y, M, D;
    const char* Times[6]; // uppgang, hogstupp, nedgang, soluppgang, solhogstupp, solnedgang
};

const TLabelCase Cases[] = {
    {"Sydney", -33.87f, -151.21f, 11, 2026, 1, 2, {"19:19:07", "-", "03:48:05", "05:48:13", "12:58:59", "20:09:35"}},
    {"Mumbai", 19.08f, -72.88f, 5.5, 2026, 3, 10, {"-", "05:32:10", "11:02:45", "06:51:03", "12:48:45", "18:46:43"}},
    {"New York", 40.71f, 74.01f, -5, 2026, 1, 25, {"10:25:11", "17:30:36", "-", "07:11:57", "12:08:23", "17:05:13"}},
    {"St Petersburg", 59.94f, -30.31f, 3, 2025, 8, 7, {"21:24:43", "23:54:25", "00:51:40", "04:54:24", "13:04:32", "21:12:58"}},
    {"Tromso", 69.65f, -18.96f, 1, 2027, 1, 17, {"-", "-", "-", "11:04:16", "11:54:08", "12:44:47"}},
    {"Tromso", 69.65f, -18.96f, 1, 2026, 12, 21, {"-", "-", "-", "-", "11:42:11", "-"}},
    {"Quito", -0.18f, 78.47f, 0, 2026, 5, 2, {"-", "05:27:24", "11:39:01", "11:07:36", "17:10:49", "23:14:01"}},
};

int Seconds(const QTime& t) { return t.hour() * 3600 + t.minute() * 60 + t.second(); }

} // namespace

TEST_F(LocalDayLabels, EachLabelShowsTheLocalDaysEventOrDash)
{
    FinishStartUp();
    static const char* const Labels[6] = {"uppgang", "hogstupp", "nedgang", "soluppgang", "solhogstupp", "solnedgang"};
    for (const TLabelCase& C : Cases) {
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
