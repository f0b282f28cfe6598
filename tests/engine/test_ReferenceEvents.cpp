// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The local day's rise, transit and set of the Sun and the Moon, as the calendar asks for them,
// against a modern ephemeris's events (data/reference_events.tsv, made by
// bench/accuracy/reference_events.js), within the bounds README states for each body and band of
// latitude, and "-" exactly where the body has no such event that day.
#include "TimeFunc.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef REFERENCE_EVENTS_TSV
#error "REFERENCE_EVENTS_TSV must name the reference table"
#endif

namespace {

using namespace TimeFunc;

constexpr double DayS = 86400;

// README's bounds, in seconds: per body and event, per band of |latitude|, for the years around
// now (2024-2027) and for the others from 1600 on.
struct TBound {
    const char* name;
    double seconds;
};

TBound BoundOf(bool isSun, bool isTransit, double latitude, int year)
{
    const double a = std::fabs(latitude);
    const bool now = year >= 2024 && year <= 2027;
    if (isSun && isTransit)
        return {"Sun transit", now ? 3.0 : 6.0};
    if (isSun) {
        if (a <= 60)
            return {"Sun rise/set to 60", now ? 8.0 : 13.0};
        if (a <= 66)
            return {"Sun rise/set 60-66", 5 * 60};
        return a <= 80 ? TBound{"Sun rise/set 66-80", 5 * 60} : TBound{"Sun rise/set 80-89", 8 * 60};
    }
    if (isTransit)
        return {"Moon transit", 8 * 60};
    if (a <= 66)
        return {"Moon rise/set to 66", 14 * 60};
    // Near the poles the Moon meets the horizon at a shallow angle: a small difference of altitude
    // moves the time a lot.
    return a <= 80 ? TBound{"Moon rise/set 66-80", now ? 14.0 * 60 : 24.0 * 60} : TBound{"Moon rise/set 80-89", 30 * 60};
}

// Beyond this the reference's delta T is its model's extrapolation (a parabola that reaches about
// 74 min by 2999), which no one can check and the engine does not apply: such a row's bound widens
// by as far as the reference's own events of that body move when it takes delta T as 0.
constexpr double FarDeltaTS = 300;

struct TRow {
    std::string why, date, clock;
    double lat = 0, lonEast = 0, offset = 0, deltaT = 0;
    std::vector<double> events[6]; // sun rise, transit, set, moon rise, transit, set; seconds after 00:00
    double shiftSun = 0, shiftMoon = 0;
};

const char* const KindNames[6] = {"sun_rise", "sun_transit", "sun_set", "moon_rise", "moon_transit", "moon_set"};

std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(s);
    while (std::getline(in, field, sep))
        out.push_back(field);
    return out;
}

std::vector<TRow> ReadTable()
{
    std::ifstream in(REFERENCE_EVENTS_TSV);
    std::vector<TRow> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (header) {
            header = false;
            continue;
        }
        const std::vector<std::string> f = Split(line, '\t');
        if (f.size() != 15)
            throw std::runtime_error("bad reference row: " + line);
        TRow r;
        r.why = f[0];
        r.date = f[1];
        r.clock = f[2];
        r.lat = std::stod(f[3]);
        r.lonEast = std::stod(f[4]);
        r.offset = std::stod(f[5]);
        r.deltaT = std::stod(f[6]);
        for (int k = 0; k < 6; ++k) {
            if (f[7 + k] != "-")
                for (const std::string& s : Split(f[7 + k], ','))
                    r.events[k].push_back(std::stod(s));
            std::sort(r.events[k].begin(), r.events[k].end());
        }
        r.shiftSun = std::stod(f[13]);
        r.shiftMoon = std::stod(f[14]);
        rows.push_back(r);
    }
    return rows;
}

std::string Clock(double s)
{
    char text[32];
    const long t = std::lround(s);
    const long d = t >= 0 ? t % 86400 : (t % 86400 + 86400) % 86400;
    std::snprintf(text, sizeof text, "%s%02ld:%02ld:%02ld", t < 0 ? "-1d " : t >= 86400 ? "+1d " : "", d / 3600,
                  d / 60 % 60, d % 60);
    return text;
}

std::string List(const std::vector<double>& v)
{
    if (v.empty())
        return "none";
    std::string s;
    for (double x : v)
        s += (s.empty() ? "" : ", ") + Clock(x);
    return s;
}

bool InDay(double s)
{
    return s >= 0 && s < DayS;
}

struct TClassStats {
    int labels = 0;
    double worst = 0;
    std::string worstRow;
    int edgeTolerated = 0;
};

struct TFailure {
    bool dash; // a "-" where the event happens, or a time where none does
    std::string text;
    double fromMidnight; // for a lost or invented event: its distance from the nearer midnight
};

struct TResult {
    std::vector<TRow> rows;
    std::map<std::string, TClassStats> stats;
    std::vector<TFailure> failures;
};

// The verdict on one label. day: the reference's events of the local day; all: those listed
// around it. A "-" or a time is forgiven only where the event lies within the bound of a
// midnight, so that either day may hold it. (The table's grazing days have their rise and set at
// least 20 minutes apart, beyond the brief grazes README excuses: there "-" must be exact.)
void Judge(const TRow& r, int kind, const TDayEvent& e, double start, double bound, bool hasToMatch,
           TResult& out, TClassStats& stats, const std::string& rowName)
{
    std::vector<double> all = r.events[kind];
    std::vector<double> day;
    for (double s : all)
        if (InDay(s))
            day.push_back(s);
    if (!hasToMatch)
        day.clear(); // the Moon's transit counts only on a day on which it rises or sets
    ++stats.labels;
    const auto atEdge = [&](double s) { return s < bound || s > DayS - bound; };
    char text[512];
    if (e.Found) {
        const double t = (e.At - start) * DayS;
        if (!InDay(t)) {
            std::snprintf(text, sizeof text, "%s: %s is %s, outside the local day", rowName.c_str(), KindNames[kind],
                          Clock(t).c_str());
            out.failures.push_back({false, text, 0});
            return;
        }
        if (!day.empty()) {
            double err = std::fabs(t - day[0]);
            // The day's first event at its very start may have gone to the day before.
            if (day.size() > 1 && day[0] < bound)
                err = std::min(err, std::fabs(t - day[1]));
            if (err > bound && atEdge(t)) {
                // A time at a midnight may be the neighbouring day's event, just outside this one.
                for (double s : all)
                    if (!InDay(s) && std::fabs(t - s) <= bound) {
                        ++stats.edgeTolerated;
                        return;
                    }
            }
            if (err > stats.worst) {
                stats.worst = err;
                stats.worstRow = rowName + " " + KindNames[kind];
            }
            if (err > bound) {
                std::snprintf(text, sizeof text, "%s: %s shows %s, the reference %s: off %.1f s, bound %.0f s",
                              rowName.c_str(), KindNames[kind], Clock(t).c_str(), List(day).c_str(), err, bound);
                out.failures.push_back({false, text, 0});
            }
            return;
        }
        double nearest = 1e9;
        for (double s : all)
            nearest = std::min(nearest, std::fabs(t - s));
        if (nearest <= bound && atEdge(t)) {
            ++stats.edgeTolerated;
            return;
        }
        std::snprintf(text, sizeof text, "%s: %s shows %s, but the reference has none that day (around it: %s)",
                      rowName.c_str(), KindNames[kind], Clock(t).c_str(), List(all).c_str());
        out.failures.push_back({true, text, std::min(t, DayS - t)});
        return;
    }
    if (day.empty())
        return;
    if (std::all_of(day.begin(), day.end(), atEdge)) {
        ++stats.edgeTolerated;
        return;
    }
    std::snprintf(text, sizeof text, "%s: %s shows \"-\", but the reference has %s", rowName.c_str(),
                  KindNames[kind], List(day).c_str());
    out.failures.push_back({true, text, std::min(day[0], DayS - day[0])});
}

const TResult& Result()
{
    static const TResult result = [] {
        TResult out;
        out.rows = ReadTable();
        for (const TRow& r : out.rows) {
            int y = 0, m = 0, d = 0, hh = 0, mm = 0;
            std::sscanf(r.date.c_str(), "%d-%d-%d", &y, &m, &d);
            std::sscanf(r.clock.c_str(), "%d:%d", &hh, &mm);
            // As the calendar asks: its float place (longitude west positive), the selected local
            // date at the clock time it was selected, the window's offset.
            const TDateTime date = EngineTest::MakeDT(y, m, d, hh, mm);
            const float lat = static_cast<float>(r.lat);
            const float lonWest = static_cast<float>(-r.lonEast);
            const double start = std::floor(date) - r.offset / 24;
            const std::string rowName = r.date + " " + r.why + " (" + std::to_string(r.lat) + ", " +
                                        std::to_string(r.lonEast) + " E, offset " + std::to_string(r.offset) + ")";
            for (const bool isSun : {true, false}) {
                const TLocalDayEvents ev = LocalDayEvents(isSun, date, r.offset, lat, lonWest);
                const TDayEvent* events[3] = {&ev.Rise, &ev.Transit, &ev.Set};
                const int base = isSun ? 0 : 3;
                const double shift = r.deltaT > FarDeltaTS ? (isSun ? r.shiftSun : r.shiftMoon) : 0;
                bool moonCrosses = false;
                for (const int k : {3, 5})
                    for (double s : r.events[k])
                        moonCrosses = moonCrosses || InDay(s);
                for (int i = 0; i < 3; ++i) {
                    const bool isTransit = i == 1;
                    const TBound b = BoundOf(isSun, isTransit, r.lat, y);
                    TClassStats& stats = out.stats[b.name];
                    const bool engineCrosses = ev.Rise.Found || ev.Set.Found;
                    if (!isSun && isTransit && moonCrosses != engineCrosses) {
                        // The rise or set that one side puts on the neighbouring day was judged at
                        // its own label: the transit may then be shown or not, but not be wrong.
                        TDayEvent shown = *events[i];
                        if (!shown.Found)
                            continue;
                        Judge(r, base + i, shown, start, b.seconds + shift, true, out, stats, rowName);
                        continue;
                    }
                    Judge(r, base + i, *events[i], start, b.seconds + shift, isSun || !isTransit || moonCrosses, out,
                          stats, rowName);
                }
            }
        }
        // The measure, passing or not.
        std::printf("reference rows: %zu, labels judged per class (worst difference where both show a time):\n",
                    out.rows.size());
        for (const auto& [name, s] : out.stats)
            std::printf("  %-24s %5d labels, worst %8.1f s (%s), %d forgiven at a midnight\n", name.c_str(), s.labels,
                        s.worst, s.worstRow.c_str(), s.edgeTolerated);
        int dashes = 0;
        for (const TFailure& f : out.failures)
            dashes += f.dash;
        std::printf("  failing labels: %zu (%d of them \"-\" against a time)\n", out.failures.size(), dashes);
        return out;
    }();
    return result;
}

TEST(ReferenceEvents, TableReachesThePlacesYearsAndZonesItMustCover)
{
    const TResult& r = Result();
    ASSERT_GE(r.rows.size(), 500u);
    double south = 0, north = 0, west = 0, east = 0;
    int firstYear = 9999, lastYear = 0, nearUtMidnight = 0, grazing = 0, polar = 0;
    for (const TRow& row : r.rows) {
        south = std::min(south, row.lat);
        north = std::max(north, row.lat);
        west = std::min(west, row.offset);
        east = std::max(east, row.offset);
        const int year = std::stoi(row.date.substr(0, 4));
        firstYear = std::min(firstYear, year);
        lastYear = std::max(lastYear, year);
        nearUtMidnight += row.why.find(" UT") != std::string::npos;
        grazing += row.why.find("grazing") != std::string::npos;
        polar += std::fabs(row.lat) > 66;
    }
    EXPECT_LE(south, -89);
    EXPECT_GE(north, 89);
    EXPECT_LE(west, -10);
    EXPECT_GE(east, 13);
    EXPECT_LT(firstYear, 1700);
    EXPECT_GT(lastYear, 2900);
    EXPECT_GE(nearUtMidnight, 50);
    EXPECT_GE(grazing, 30);
    EXPECT_GE(polar, 150);
}

TEST(ReferenceEvents, EveryShownTimeWithinItsBound)
{
    for (const TFailure& f : Result().failures)
        if (!f.dash)
            ADD_FAILURE() << f.text;
}

TEST(ReferenceEvents, DashExactlyWhereTheEventDoesNotHappen)
{
    int count = 0;
    double farthest = 0;
    for (const TFailure& f : Result().failures) {
        if (f.dash) {
            ADD_FAILURE() << f.text;
            ++count;
            farthest = std::max(farthest, f.fromMidnight);
        }
    }
    if (count)
        std::printf("\"-\" mismatches: %d, the farthest %.0f min from midnight\n", count, farthest / 60);
}

} // namespace
