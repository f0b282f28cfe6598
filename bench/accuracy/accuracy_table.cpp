// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints, for a grid of places and days, the values the window shows for the day: the Sun's and
// the Moon's rise, transit and set, the Moon's illuminated percentage and its distance. The
// engine is called as the calendar calls it: the place as the float the calendar holds
// (latitude north positive, longitude WEST positive, as the place lists make it), the day as the
// selected local date with a time of day, the events those of the local day at the zone offset.
//
// Output: one tab-separated row per place and day, with a header row.
//   date  lat  lon_east  offset  sun_rise  sun_transit  sun_set  moon_rise  moon_transit  moon_set
//   illum_pct  dist_km
// date is the local day (YYYY-MM-DD) at offset hours east of UT; lat and lon_east (east
// positive, for the reader) are the exact values handed to the engine; each time is the engine's
// instant in seconds after 00:00 of that local day, or "-" where the window shows "-" (the body
// has no such event that local day). illum_pct (at the local day's start) and dist_km (at the
// selected local time) are unrounded (the window rounds both to whole numbers, halves to even).
// The offsets 0, +5.5, +10, +13, -5 and -10 take turns from one day of the grid to the next, so
// that each place meets each of them on every sixth day.
//
// Usage: accuracy_table [FIRST_DAY LAST_DAY STEP_DAYS [HOUR]]
//   defaults 2024-01-01 2027-12-31 3 12. HOUR is the local time of day of the selected date: the
//   window takes the clock's, which moves the distance and, slightly, the Moon's standard altitude.
#include "TimeFunc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Days since 1899-12-30 of a proleptic Gregorian date.
long DaySerial(int y, int m, int d)
{
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long unixDays = era * 146097 + doe - 719468;
    return unixDays + 25569;
}

std::string DateText(long serial)
{
    const long z = serial - 25569 + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    const long y = yoe + era * 400 + (m <= 2);
    char text[64];
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", y, m, d);
    return text;
}

bool ParseDate(const char* text, long& serial)
{
    int y = 0, m = 0, d = 0;
    if (std::sscanf(text, "%d-%d-%d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    serial = DaySerial(y, m, d);
    return true;
}

// A place as the lists make it: whole degrees with hundredths 0, plus the thousandth that keeps
// the hemisphere in the sign.
float ListLatitude(int degreesNorth)
{
    const double v = degreesNorth >= 0 ? degreesNorth + 0.001 : degreesNorth - 0.001;
    return static_cast<float>(v);
}

float ListLongitudeWest(int degreesEast)
{
    const double v = degreesEast >= 0 ? -(degreesEast + 0.001) : -degreesEast + 0.001;
    return static_cast<float>(v);
}

std::string SecondsText(TDateTime t, long double start)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3Lf", (t - start) * 86400.0L);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    long first = DaySerial(2024, 1, 1);
    long last = DaySerial(2027, 12, 31);
    long step = 3;
    double hour = 12;
    if (argc != 1 && argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s [FIRST_DAY LAST_DAY STEP_DAYS [HOUR]]\n", argv[0]);
        return 2;
    }
    if (argc >= 4) {
        step = std::strtol(argv[3], nullptr, 10);
        if (!ParseDate(argv[1], first) || !ParseDate(argv[2], last) || step < 1) {
            std::fprintf(stderr, "%s: bad day range or step\n", argv[0]);
            return 2;
        }
    }
    if (argc == 5) {
        hour = std::strtod(argv[4], nullptr);
        if (!(hour >= 0 && hour < 24)) {
            std::fprintf(stderr, "%s: HOUR must lie in [0, 24)\n", argv[0]);
            return 2;
        }
    }

    // Every whole degree from 89 south to 89 north; two longitudes west and three east of
    // Greenwich, apart in how far the day's 00:00 UT lies from local midnight, one of them beside
    // the date line (where the Sun's noon comes near 00:00 UT).
    std::vector<int> latitudes;
    for (int lat = -89; lat <= 89; ++lat)
        latitudes.push_back(lat);
    const std::vector<int> longitudesEast = {-122, -45, 12, 100, 179};
    const double offsets[] = {0, 5.5, 10, 13, -5, -10};
    constexpr long offsetCount = sizeof offsets / sizeof offsets[0];

    std::printf("date\tlat\tlon_east\toffset\tsun_rise\tsun_transit\tsun_set\tmoon_rise\tmoon_transit\t"
                "moon_set\tillum_pct\tdist_km\n");
    for (const int latDegrees : latitudes) {
        for (const int lonDegrees : longitudesEast) {
            const float lat = ListLatitude(latDegrees);
            const float lonWest = ListLongitudeWest(lonDegrees);
            long index = 0;
            for (long day = first; day <= last; day += step, ++index) {
                const double offset = offsets[index % offsetCount];
                const TDateTime date = static_cast<double>(day) + hour / 24.0;
                const long double Lat = lat;
                const long double Lon = lonWest;
                const long double T = offset / 24.0L;
                const long double start = static_cast<long double>(day) - T; // the local day in UT

                const TimeFunc::TLocalDayEvents moon = TimeFunc::LocalDayEvents(false, date, offset, Lat, Lon);
                const TimeFunc::TLocalDayEvents sun = TimeFunc::LocalDayEvents(true, date, offset, Lat, Lon);
                const long double illumination =
                    TimeFunc::MoonIlluminatedFraction(static_cast<TDateTime>(std::floor(date) - T));
                const long double distance = TimeFunc::MoonDistance(static_cast<TDateTime>(date - T));
                const auto shown = [&](const TimeFunc::TDayEvent& e) {
                    return e.Found ? SecondsText(e.At, start) : std::string("-");
                };

                std::printf("%s\t%.9g\t%.9g\t%g\t%s\t%s\t%s\t%s\t%s\t%s\t%.6Lf\t%.3Lf\n", DateText(day).c_str(),
                            static_cast<double>(lat), -static_cast<double>(lonWest), offset,
                            shown(sun.Rise).c_str(), shown(sun.Transit).c_str(), shown(sun.Set).c_str(),
                            shown(moon.Rise).c_str(), shown(moon.Transit).c_str(), shown(moon.Set).c_str(),
                            illumination * 100.0L, distance);
            }
        }
    }
    return 0;
}
