// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Rise, transit and set of the Sun and the Moon, and the three-point interpolation they use.
#include "TimeFunc.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

namespace {

using namespace TimeFunc;
using EngineTest::MakeDT;
using EngineTest::ShownTime;

using TWrapper = TDateTime (*)(TDateTime, long double, long double);

TEST(Interpolate3, MeeusExample3aAndExactQuadratics)
{
    // Meeus example 3.a: three daily values, 4h21m after the central one.
    EXPECT_NEAR(Interpolate3(4.35L / 24, 0.884226L, 0.877366L, 0.870531L), 0.876125L, 5e-7L);
    // A quadratic in the day is reproduced exactly, inside and a little outside the three days.
    long double worst = 0;
    for (int k = -30; k <= 30; ++k) {
        const long double n = k / 20.0L;
        auto f = [](long double t) { return 3 + 2 * t - 7 * t * t; };
        worst = std::max(worst, std::fabs(Interpolate3(n, f(-1), f(0), f(1)) - f(n)));
    }
    EXPECT_LT(worst, 1e-17L);
}

TEST(Interpolate3, CarriesRightAscensionAcrossTheSeam)
{
    struct Case {
        const char* name;
        long double n, y1, y2, y3, expected;
    };
    const Case cases[] = {
        {"steady rise through 270 = -90", 0.5L, 269, -89.5L, -88, -88.75L},
        {"steady fall back below -90", 0.5L, -88, -89.5L, 269, -90.25L},
        {"no seam, differences kept", 0.5L, 10, 11, 12, 11.5L},
        {"declinations never wrap", 0.25L, -20, -21, -22, -21.25L},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Interpolate3(c.n, c.y1, c.y2, c.y3), c.expected, 1e-15L) << c.name;
}

struct TimesCase {
    const char* name;
    TWrapper event;
    int y, m, d;
    long double latitude, longitude;
    const char* expected;
};

TEST(RiseTransitSet, WorkedTimesToTheSecond)
{
    const long double stockholmLat = 59.33L, stockholmLon = -18.07L;
    const long double bostonLat = 42.3333L, bostonLon = 71.0833L;
    const long double sydneyLat = -33.87L, sydneyLon = -151.21L;
    const TimesCase cases[] = {
        {"Stockholm sunrise", SunRise, 2024, 6, 21, stockholmLat, stockholmLon, "2024-06-21 01:30:55"},
        {"Stockholm sun transit", SunTransit, 2024, 6, 21, stockholmLat, stockholmLon, "2024-06-21 10:49:36"},
        {"Stockholm sunset", SunSet, 2024, 6, 21, stockholmLat, stockholmLon, "2024-06-21 20:08:14"},
        {"Stockholm moonrise", MoonRise, 2024, 6, 21, stockholmLat, stockholmLon, "2024-06-21 21:07:09"},
        {"Stockholm moon transit", MoonTransit, 2024, 6, 21, stockholmLat, stockholmLon, "2024-06-21 22:41:11"},
        // The single step's set passes into the next day (00:07:58 on the 22nd), 15 min from where the
        // Moon's own positions put it (00:23 on the 22nd, see RefinedWhereTheSingleStepIsFarOff):
        // the 21st has no moonset.
        {"Stockholm: no moonset on the UT day", MoonSet, 2024, 6, 21, stockholmLat, stockholmLon,
         "2024-06-21 00:00:00"},
        {"Stockholm winter sunrise", SunRise, 2024, 12, 21, stockholmLat, stockholmLon, "2024-12-21 07:43:36"},
        {"Stockholm winter sun transit", SunTransit, 2024, 12, 21, stockholmLat, stockholmLon, "2024-12-21 10:45:58"},
        // 13:48:20.979 with the standard altitude -0.8333 as written (not -5/6).
        {"Stockholm winter sunset", SunSet, 2024, 12, 21, stockholmLat, stockholmLon, "2024-12-21 13:48:20"},
        {"Boston sunrise", SunRise, 2024, 6, 21, bostonLat, bostonLon, "2024-06-21 09:07:46"},
        {"Boston sun transit", SunTransit, 2024, 6, 21, bostonLat, bostonLon, "2024-06-21 16:46:16"},
        {"Boston sunset of the evening before", SunSet, 2024, 6, 21, bostonLat, bostonLon, "2024-06-21 00:24:32"},
        {"Sydney sunrise", SunRise, 2024, 12, 21, sydneyLat, sydneyLon, "2024-12-21 18:41:19"},
        {"Sydney sun transit", SunTransit, 2024, 12, 21, sydneyLat, sydneyLon, "2024-12-21 01:53:14"},
        {"Sydney sunset", SunSet, 2024, 12, 21, sydneyLat, sydneyLon, "2024-12-21 09:05:38"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownTime(c.event(MakeDT(c.y, c.m, c.d), c.latitude, c.longitude)), c.expected) << c.name;

    const TDateTime day = MakeDT(2024, 12, 21);
    EXPECT_NEAR((SunSet(day, stockholmLat, stockholmLon) - day) * 86400, 13 * 3600 + 48 * 60 + 20.979, 0.002);
}

TEST(RiseTransitSet, OnlyTheDayOfDateCountsForTheSun)
{
    const TDateTime day = MakeDT(2024, 6, 21);
    const TWrapper sunEvents[] = {SunRise, SunTransit, SunSet};
    for (TWrapper event : sunEvents) {
        const TDateTime atMidnight = event(day, 59.33L, -18.07L);
        EXPECT_EQ(event(day + 0.7, 59.33L, -18.07L), atMidnight);
        EXPECT_EQ(event(day + 0.999, 59.33L, -18.07L), atMidnight);
    }
    // The Moon's standard altitude follows its parallax at Date itself: seconds, not hours.
    const TWrapper moonEvents[] = {MoonRise, MoonTransit, MoonSet};
    for (TWrapper event : moonEvents)
        EXPECT_NEAR(event(day + 0.7, 59.33L, -18.07L), event(day, 59.33L, -18.07L), 60.0 / 86400);
    // Before 1899-12-30 the day is still the largest whole value not above Date.
    const TDateTime early = MakeDT(1850, 3, 1);
    EXPECT_GE(SunTransit(early + 0.9, 0, 0), early - 0.5);
    EXPECT_LE(SunTransit(early + 0.9, 0, 0), early + 1);
}

TEST(RiseTransitSet, UnknownEventCodesGiveZero)
{
    const TDateTime day = MakeDT(2024, 6, 21);
    for (TSkyEvent code : {TSkyEvent{3}, TSkyEvent{7}, TSkyEvent{255}}) {
        EXPECT_EQ(RiseTransitSet(true, code, day, 59.33L, -18.07L), 0) << int(code);
        EXPECT_EQ(RiseTransitSet(false, code, day, 59.33L, -18.07L), 0) << int(code);
    }
    EXPECT_EQ(RiseTransitSet(true, seRise, day, 59.33L, -18.07L), SunRise(day, 59.33L, -18.07L));
    EXPECT_EQ(RiseTransitSet(false, seTransit, day, 59.33L, -18.07L), MoonTransit(day, 59.33L, -18.07L));
}

TEST(RiseTransitSet, DaysWithoutCrossingReportMidnightForRiseAndSet)
{
    // A body that stays above or below its standard altitude all day, or only just reaches it,
    // reports 00:00 of the day for both rise and set; its transit keeps its time. For the grazing
    // Moon one correction step would throw rise or set days away (13 days for the Arctic circle).
    enum TBody { Sun, Moon };
    struct Case {
        const char* name;
        TBody body;
        int y, m, d;
        long double latitude, longitude;
    };
    const Case cases[] = {
        {"midnight sun at 80 N", Sun, 2024, 6, 21, 80, -15},
        {"polar night at 80 N", Sun, 2024, 12, 21, 80, -15},
        {"midnight sun at 78 S", Sun, 2024, 12, 21, -78, -166},
        {"polar night at 70 S", Sun, 2024, 6, 21, -70, 0},
        {"north pole", Sun, 2024, 6, 21, 90, 0},
        {"south pole", Sun, 2024, 6, 21, -90, 0},
        {"grazing Moon at the Arctic circle", Moon, 1615, 12, 18, 66.56L, -25.5L},
        {"grazing Moon at Svalbard", Moon, 1617, 5, 31, 78.22L, -15.65L},
    };
    for (const auto& c : cases) {
        const TDateTime day = MakeDT(c.y, c.m, c.d);
        const TWrapper rise = c.body == Sun ? SunRise : MoonRise;
        const TWrapper set = c.body == Sun ? SunSet : MoonSet;
        const TWrapper transit = c.body == Sun ? SunTransit : MoonTransit;
        EXPECT_EQ(rise(day, c.latitude, c.longitude), day) << c.name;
        EXPECT_EQ(set(day, c.latitude, c.longitude), day) << c.name;
        const TDateTime at = transit(day, c.latitude, c.longitude);
        if (c.body == Sun) // near 12:00 local mean time, that is 12h + longitude/15 in Universal Time
            EXPECT_NEAR((at - day) * 24, 12 + c.longitude / 15, 0.5) << c.name;
        else
            EXPECT_LE(std::fabs(at - day - 0.5), 1.0) << c.name;
    }
}

TEST(RiseTransitSet, RefinedWhereTheSingleStepIsFarOff)
{
    // Where one correction step leaves a rise or set far from the body's own positions, or finds
    // none, the day's crossing is sought and refined; where the body does not cross that day,
    // there is none. Expected: astronomy-engine 2.1.19 (SearchRiseSet, height 0), Universal Time
    // of the UT day; "-" where it has no such event in [00:00, 24:00) UT. (One step gave the St
    // Petersburg moonset at 00:58:51 and no rise for its 2025-06-12.)
    struct Case {
        const char* name;
        bool isSun;
        TSkyEvent event;
        int y, m, d;
        long double latitude, longitude;
        const char* expected;
    };
    const Case cases[] = {
        {"St Petersburg moonset", false, seSet, 2025, 8, 6, 59.94L, -30.31L, "21:51:40"},
        {"St Petersburg moonrise", false, seRise, 2025, 6, 12, 59.94L, -30.31L, "21:44:03"},
        {"St Petersburg no moonset", false, seSet, 2025, 6, 12, 59.94L, -30.31L, "-"},
        {"Stockholm moonset after midnight", false, seSet, 2024, 6, 22, 59.33L, -18.07L, "00:23:24"},
        {"Tromso sunrise at the end of the polar night", true, seRise, 2027, 1, 15, 69.65L, -18.96L, "10:34:40"},
        {"Tromso sunset at the end of the polar night", true, seSet, 2027, 1, 15, 69.65L, -18.96L, "11:12:58"},
        {"Tromso polar night", true, seRise, 2027, 1, 14, 69.65L, -18.96L, "-"},
        {"grazing Moon at McMurdo rises", false, seRise, 1630, 11, 28, -77.85L, -166.67L, "16:25:10"},
        {"grazing Moon at McMurdo does not set", false, seSet, 1630, 11, 28, -77.85L, -166.67L, "-"},
        {"grazing Moon at 89 N sets", false, seSet, 1602, 1, 12, 89, 0, "08:18:37"},
        {"grazing Moon at 89 N does not rise", false, seRise, 1602, 1, 12, 89, 0, "-"},
    };
    // Seconds of the geocentric refinement against the reference's topocentric upper limb, and
    // the reference's delta T (some tens of seconds around 1600) the engine leaves out.
    constexpr double Tolerance = 60.0 / 86400;
    for (const auto& c : cases) {
        const TDateTime day = MakeDT(c.y, c.m, c.d);
        const TUtDayEvents e = UtDayEvents(c.isSun, day, c.latitude, c.longitude);
        const TDayEvent& got = c.event == seRise ? e.Rise : e.Set;
        const TDateTime wrapper = RiseTransitSet(c.isSun, c.event, day, c.latitude, c.longitude);
        if (std::string(c.expected) == "-") {
            EXPECT_FALSE(got.Found) << c.name << ": " << ShownTime(got.At);
            EXPECT_EQ(wrapper, day) << c.name;
            continue;
        }
        int h = 0, m = 0, sec = 0;
        std::sscanf(c.expected, "%d:%d:%d", &h, &m, &sec);
        EXPECT_TRUE(got.Found) << c.name;
        EXPECT_NEAR(got.At, day + (h * 3600 + m * 60 + sec) / 86400.0, Tolerance) << c.name << ": " << ShownTime(got.At);
        EXPECT_EQ(wrapper, got.At) << c.name;
    }
}

TEST(LocalDayEvents, OffsetZeroKeepsTheUtDaysOwnEvents)
{
    // With the offset 0 the local day is the UT day: an event the UT day has within itself is
    // shown as it is, to the bit, also where the day before reaches the same event just past its
    // end or places it just before; one the UT day places outside itself gives way to one inside
    // from a neighbouring day, if any.
    struct Place {
        const char* name;
        long double latitude, longitude;
    };
    const Place places[] = {{"Stockholm", 59.33L, -18.07L}, {"Quito", -0.18L, 78.47L},
                            {"Sydney", -33.87L, -151.21L}, {"45 N", 45, -100}};
    int own = 0, replaced = 0;
    for (const Place& p : places) {
        for (TDateTime day = MakeDT(2025, 1, 1); day < MakeDT(2025, 9, 1); day += 1) {
            for (bool isSun : {true, false}) {
                const TUtDayEvents ut = UtDayEvents(isSun, day + 0.5, p.latitude, p.longitude);
                const TLocalDayEvents local = LocalDayEvents(isSun, day + 0.5, 0, p.latitude, p.longitude);
                const std::pair<TDayEvent, TDayEvent> pairs[] = {
                    {ut.Rise, local.Rise}, {ut.Set, local.Set}, {ut.Transit, local.Transit}};
                for (const auto& [u, l] : pairs) {
                    if (u.Found && u.At >= day && u.At < day + 1) {
                        ++own;
                        EXPECT_TRUE(l.Found) << p.name << " " << ShownTime(day);
                        EXPECT_EQ(l.At, u.At) << p.name << " " << ShownTime(day) << (isSun ? " Sun" : " Moon");
                    } else if (l.Found) {
                        ++replaced;
                        EXPECT_GE(l.At, day) << p.name << " " << ShownTime(day);
                        EXPECT_LT(l.At, day + 1) << p.name << " " << ShownTime(day);
                    }
                }
            }
        }
    }
    std::printf("%d events of their own UT day, %d taken from a neighbouring day\n", own, replaced);
    EXPECT_GT(own, 5000);
}

TEST(RiseTransitSet, CircumpolarMoonDays)
{
    // Far north the Moon stays up or down for days on end; those days report midnight for both.
    int without = 0, with = 0;
    const TDateTime start = MakeDT(2024, 1, 1);
    for (int day = 0; day < 60; ++day) {
        const TDateTime d0 = start + day;
        const TDateTime rise = MoonRise(d0, 85, -30);
        const TDateTime set = MoonSet(d0, 85, -30);
        const TDateTime transit = MoonTransit(d0, 85, -30);
        if (rise == set) {
            ++without;
            EXPECT_EQ(rise, d0) << "day " << day;
        } else {
            ++with;
            EXPECT_LE(std::fabs(rise - d0 - 0.5), 1.0) << "day " << day;
            EXPECT_LE(std::fabs(set - d0 - 0.5), 1.0) << "day " << day;
        }
        EXPECT_LE(std::fabs(transit - d0 - 0.5), 1.0) << "day " << day;
    }
    EXPECT_GT(without, 30);
    EXPECT_GT(with, 0);
}

TEST(RiseTransitSet, DaysBeforeTheTimeBaseStillEnd)
{
    // Before 1582-10-15 every position is that of Julian date 0 and does not move: the search for
    // a crossing must still come to an end, with finite instants on or beside the day.
    const TDateTime days[] = {MakeDT(1, 1, 1), MakeDT(1500, 6, 21), MakeDT(1582, 10, 14)};
    const long double latitudes[] = {-89, -66.56L, 0, 59.94L, 69.65L, 89};
    for (TDateTime day : days) {
        for (long double lat : latitudes) {
            for (bool isSun : {true, false}) {
                const TUtDayEvents e = UtDayEvents(isSun, day, lat, 10);
                const TLocalDayEvents l = LocalDayEvents(isSun, day, 5.5, lat, 10);
                for (const TDayEvent& event : {e.Rise, e.Set, e.Transit, l.Rise, l.Set, l.Transit}) {
                    if (event.Found) {
                        EXPECT_LE(std::fabs(event.At - day), 2.0) << ShownTime(day) << " " << lat;
                    }
                }
            }
        }
    }
}

TEST(RiseTransitSet, ImpossiblePlacesFallBackToMidnight)
{
    // NaN makes the correction step fail: all three events report 00:00 UT of the day.
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const TDateTime day = MakeDT(2024, 6, 21);
    const TWrapper events[] = {SunRise, SunTransit, SunSet, MoonRise, MoonTransit, MoonSet};
    for (TWrapper event : events) {
        EXPECT_EQ(event(day, nan, 10), day);
        EXPECT_EQ(event(day, 40, nan), day);
    }
}

// Apparent altitude of the Sun at an instant, worked out from the position routines.
long double SunAltitude(TDateTime dt, long double latitude, long double longitude, long double* hourAngle = nullptr)
{
    TBodyPosition p;
    SunPosition(p, dt);
    long double H = NormalizeDegrees(SiderealTime(dt) - longitude - p.RightAscension);
    if (H > 180)
        H -= 360;
    if (hourAngle)
        *hourAngle = H;
    return ArcSinDeg(SinDeg(latitude) * SinDeg(p.Declination) +
                     CosDeg(latitude) * CosDeg(p.Declination) * CosDeg(H));
}

long double MoonAltitude(TDateTime dt, long double latitude, long double longitude)
{
    TBodyPosition p;
    MoonPosition(p, dt);
    MakeTopocentric(p, dt, latitude, longitude, 0);
    const long double H = SiderealTime(dt) - longitude - p.RightAscension;
    return ArcSinDeg(SinDeg(latitude) * SinDeg(p.Declination) +
                     CosDeg(latitude) * CosDeg(p.Declination) * CosDeg(H));
}

// The Moon's positions are made topocentric at 0h of each day and interpolated, while its standard
// altitude carries the parallax as well: the reported instants leave a residue of up to about two
// parallaxes in altitude by design. A wrong sign or table shows as tens of degrees.
constexpr long double MoonMethodResidue = 2.5L;
constexpr long double SunAltitudeResidue = 0.05L;
constexpr long double SunTransitResidue = 0.01L;

TEST(RiseTransitSet, TheBodyStandsAtItsAltitudeAtTheReportedInstants)
{
    // One correction leaves a small residue; it must stay small at every latitude where the body
    // crosses its standard altitude well away from the circumpolar limit.
    const long double latitudes[] = {-60, -45, -33.87L, -10, 0, 10, 42.3333L, 59.33L, 65};
    const long double longitudes[] = {-151.21L, -18.07L, 0, 71.0833L, 120};
    long double worstSunAlt = 0, worstSunHA = 0, worstMoonAlt = 0;
    for (TDateTime day = MakeDT(1700, 1, 1); day < MakeDT(2900, 1, 1); day += 617) {
        for (long double lat : latitudes) {
            for (long double lon : longitudes) {
                const TUtDayEvents sun = UtDayEvents(true, day, lat, lon);
                for (const TDayEvent& e : {sun.Rise, sun.Set}) {
                    if (e.Found)
                        worstSunAlt = std::max(worstSunAlt, std::fabs(SunAltitude(e.At, lat, lon) + 0.8333L));
                }
                long double H;
                SunAltitude(SunTransit(day, lat, lon), lat, lon, &H);
                worstSunHA = std::max(worstSunHA, std::fabs(H));
                if (std::fabs(lat) <= 45) {
                    TBodyPosition moon;
                    MoonPosition(moon, day);
                    MakeTopocentric(moon, day, lat, lon, 0);
                    const long double h0 = 0.7275L * moon.Parallax - 34.0L / 60;
                    const TUtDayEvents e = UtDayEvents(false, day, lat, lon);
                    for (const TDayEvent& m : {e.Rise, e.Set}) {
                        if (m.Found)
                            worstMoonAlt = std::max(worstMoonAlt, std::fabs(MoonAltitude(m.At, lat, lon) - h0));
                    }
                }
            }
        }
    }
    std::printf("largest residue after one correction: Sun altitude %.5Lf, Sun hour angle at transit %.5Lf, "
                "Moon altitude %.4Lf degrees\n",
                worstSunAlt, worstSunHA, worstMoonAlt);
    EXPECT_LT(worstSunAlt, SunAltitudeResidue);
    EXPECT_LT(worstSunHA, SunTransitResidue);
    EXPECT_LT(worstMoonAlt, MoonMethodResidue);
}

} // namespace
