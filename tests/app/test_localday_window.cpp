// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The six time labels on days whose events cross 00:00 UT or graze the horizon, with the place,
// the zone and the date picked in the window's own lists, boxes and calendar as a user does.
#include "behaviour_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using CrossingDayLabels = BehaviourTest;

// Expected: astronomy-engine 2.1.19 at the place the lists make (degrees and hundredths plus the
// thousandth that keeps the hemisphere), with bench/accuracy's definitions (upper limb, standard
// refraction, height 0, the topocentric Moon, transit at hour angle 0); the events of the local
// day 00:00-24:00 at the zone's offset, "-" where there is none, and for a Moon that neither rises
// nor sets its transit too. Bounds as README states them: in 2024-2027 the Sun 8 s up to 60
// degrees, 5 min to 80 and 8 min beyond, its transit 3 s; the Moon 14 min up to 80 degrees and half
// an hour beyond, its transit 8 min; in other years the Sun 13 s up to 60 degrees and its transit
// 6 s, the Moon 24 min from 66 to 80 degrees.
int BoundSeconds(bool IsMoon, bool IsTransit, double Latitude, int Year)
{
    const double Far = std::fabs(Latitude);
    const bool Now = Year >= 2024 && Year <= 2027;
    if (IsMoon)
        return IsTransit ? 8 * 60 : Far <= 66 ? 14 * 60 : Far <= 80 ? (Now ? 14 : 24) * 60 : 30 * 60;
    if (IsTransit)
        return Now ? 3 : 6;
    return Far <= 60 ? (Now ? 8 : 13) : Far <= 80 ? 5 * 60 : 8 * 60;
}

struct TCrossingCase {
    const char* What;
    const char *LatDegrees, *LatHundredths, *LongDegrees, *LongHundredths; // list rows, as shown
    int ZoneRow; // 12 is UT; one row per hour
    bool SummerTime;
    int Y, M, D;
    const char* Times[6]; // uppgang, hogstupp, nedgang, soluppgang, solhogstupp, solnedgang
};

const TCrossingCase Cases[] = {
    {"New York in August: the sunset just before 00:00 UT", "40°N", "71", "74°W", "00", 7, true, 2026, 8, 11,
     {"04:23:36", "12:05:21", "19:33:39", "06:02:30", "13:01:12", "19:59:13"}},
    {"Dhaka: the sunrise just before 00:00 UT", "23°N", "81", "90°E", "41", 18, false, 2026, 3, 23,
     {"08:42:38", "15:44:55", "22:51:52", "05:59:45", "12:04:58", "18:10:33"}},
    {"on the date line: the Sun's noon just before 00:00 UT", "16°S", "50", "180°E", "00", 24, false, 2026, 4, 16,
     {"04:30:07", "10:38:24", "16:42:39", "06:08:21", "11:59:53", "17:51:12"}},
    {"on the date line, the other day of the year", "16°S", "50", "180°E", "00", 24, false, 2026, 9, 2,
     {"22:25:20", "03:17:43", "09:06:12", "06:06:04", "11:59:51", "17:53:50"}},
    {"Stockholm: the moonset just after 00:00 UT", "59°N", "33", "18°E", "07", 14, false, 2026, 5, 21,
     {"08:18:23", "17:32:47", "02:03:17", "04:02:20", "12:44:18", "21:27:46"}},
    {"McMurdo station: the first sunrise after the polar night, just before 00:00 UT", "77°S", "84", "166°E", "69",
     24, true, 2027, 8, 20, {"23:25:41", "03:26:17", "09:12:35", "12:56:53", "13:56:48", "14:58:45"}},
    {"Svalbard: the Moon grazes the horizon for 35 minutes", "78°N", "22", "15°E", "63", 13, false, 2026, 9, 13,
     {"12:59:34", "13:36:03", "13:34:16", "04:21:32", "11:53:25", "19:20:19"}},
    {"Svalbard: the first sunrise of the midnight sun, 40 minutes after midnight", "78°N", "22", "15°E", "63", 13,
     false, 2026, 4, 18, {"-", "-", "-", "00:39:42", "11:56:48", "-"}},
    {"near the North Pole: the Moon up for less than two hours", "87°N", "00", "109°W", "45", 12, false, 2019, 3, 22,
     {"06:32:26", "08:38:29", "08:19:52", "11:29:14", "19:24:41", "03:08:38"}},
};

// The latitude the two list rows make, for the band of the bound.
double LatitudeOf(const TCrossingCase& C)
{
    const double Value = std::atoi(C.LatDegrees) + std::atoi(C.LatHundredths) / 100.0;
    return std::strstr(C.LatDegrees, "S") ? -Value : Value;
}

} // namespace

TEST_F(CrossingDayLabels, EveryEventOfTheLocalDayIsShown)
{
    FinishStartUp();
    for (const TCrossingCase& C : Cases) {
        SCOPED_TRACE(std::string(C.What) + ", " + std::to_string(C.Y) + "-" + std::to_string(C.M) + "-" +
                     std::to_string(C.D));
        PickRow(List("ListLat1"), QString::fromUtf8(C.LatDegrees));
        PickRow(List("ListLat2"), QString::fromUtf8(C.LatHundredths));
        PickRow(List("ListLong1"), QString::fromUtf8(C.LongDegrees));
        PickRow(List("ListLong2"), QString::fromUtf8(C.LongHundredths));
        if (Check("Checksommar")->Checked() != C.SummerTime)
            Check("Checksommar")->click();
        PickRow(List("ListBox3"), C.ZoneRow);
        ASSERT_DOUBLE_EQ(Form->State.TimeOffset, C.ZoneRow - 12 + (C.SummerTime ? 1 : 0));
        ShowDate(C.Y, C.M, C.D);
        ASSERT_EQ(Calendar()->Day(), C.D);
        ExpectTimeLabels(C.Times, [&C](int I) { return BoundSeconds(I < 3, I == 1 || I == 4, LatitudeOf(C), C.Y); });
    }
}
