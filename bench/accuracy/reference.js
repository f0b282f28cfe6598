#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The reference side of the accuracy measurement: for every place and day of the engine's table
// (accuracy_table's output), the same quantities from astronomy-engine, a modern ephemeris (VSOP87
// for the Earth, a long lunar series, a model of delta T, apparent places). It is a measurement
// tool only: the program never uses it. measure.sh installs the pinned version (package.json)
// into node_modules here when it is missing.
//
// usage: reference.js ENGINE_TABLE HOUR > reference.tsv
//   HOUR must be the one the engine's table was made with (the local time of day for the distance).
//
// Output: the engine table's columns; each time column lists every event of that kind from 12 h
// before to 36 h after 00:00 of the row's local day (00:00 at its offset), as seconds after that
// instant, comma-separated, or "-" for none. compare.js decides which of them belongs to the day.
//
// The event definitions, matched to the engine's:
//   rise, set  the upper limb on a level horizon, seen from sea level (height 0, no dip), with the
//              standard 34' of refraction; the Moon topocentric (its place seen from the observer,
//              its semidiameter from its distance). The engine uses the same definitions, with
//              these differences:
//              - the Sun's semidiameter: the engine's standard altitude -0.8333 deg takes it as 16',
//                the reference as the real 15.7'-16.3' through the year. At most 0.3' of altitude:
//                about 1 s of time at the equator, about 3 s at 60 deg, more only where the Sun
//                grazes the horizon (polar day and night), where a small altitude moves the time
//                a lot and also decides whether there is an event at all.
//              - the Moon's semidiameter: the engine takes 0.2725 times its parallax, the
//                reference the exact angle from the distance; differs by under 0.1'.
//              - the engine's standard altitude of the Moon, 0.7275 times the parallax minus 34',
//                is the one meant for the geocentric Moon, while the engine's positions are
//                topocentric (and made topocentric at 00:00 UT, not at the event). That is a
//                property of the engine's method, not of the definition: the reference's
//                topocentric upper-limb crossing is what a user sees, and the difference is
//                measured as the engine's error, not excused.
//   transit    the centre crossing the observer's meridian (hour angle 0), the Moon topocentric,
//              for both. The reference uses apparent sidereal time, the engine mean sidereal
//              time: up to 1.1 s, counted as the engine's error.
//   time       both in Universal Time. The engine takes Universal Time for dynamical time (no
//              delta T, about 69 s now); the reference applies its model of delta T, whose
//              extrapolation for 2024-2027 lies a few seconds above the observed value. That moves
//              the Moon by about 3" (a fraction of a second of its rise time): negligible.
//   illum_pct  the illuminated fraction of the Moon's disk seen from the centre of the Earth, at
//              00:00 of the local day, for both.
//   dist_km    centre of the Earth to centre of the Moon, at the table's HOUR of the local day, for both.
//   day        the local day of the row, 00:00 to 24:00 at its offset, for both.
'use strict';

const fs = require('fs');
const path = require('path');
const Astronomy = require(path.join(__dirname, 'node_modules', 'astronomy-engine'));

const DAY_S = 86400;
const BEFORE_DAYS = 0.5; // the window of events listed: 12 h before the day to 36 h after its start
const AFTER_DAYS = 1.5;
const STEP_PAST_DAYS = 1 / 1440; // past a found event before looking for the next one
// TDateTime (days since 1899-12-30 00:00) of J2000.0, 2000-01-01 12:00 UT, astronomy-engine's origin.
const J2000_SERIAL = 36526.5;

// 00:00 of the local day dateText at offsetHours east of UT, in days since J2000 (UT).
function dayStart(dateText, offsetHours = 0) {
    const ms = Date.parse(dateText + 'T00:00:00Z');
    if (Number.isNaN(ms))
        throw new Error(`bad date ${dateText}`);
    return Astronomy.MakeTime(new Date(ms)).ut - offsetHours / 24;
}

function secondsAfter(time, d0) {
    return (time.ut - d0) * DAY_S;
}

// Every rise (direction +1) or set (-1) of body from the instant from to end (days since J2000, UT).
function riseSetTimesBetween(body, observer, direction, from, end) {
    const events = [];
    while (from < end) {
        const found = Astronomy.SearchRiseSet(body, observer, direction, Astronomy.MakeTime(from), end - from, 0);
        if (!found || found.ut >= end)
            break;
        events.push(found);
        from = found.ut + STEP_PAST_DAYS;
    }
    return events;
}

// Every upper meridian transit of body in the same kind of span.
function transitTimesBetween(body, observer, from, end) {
    const events = [];
    for (;;) {
        const found = Astronomy.SearchHourAngle(body, observer, 0, Astronomy.MakeTime(from), +1);
        if (found.time.ut >= end)
            break;
        events.push(found.time);
        from = found.time.ut + STEP_PAST_DAYS;
    }
    return events;
}

// Every rise (direction +1) or set (-1) of body from d0 - BEFORE_DAYS to d0 + AFTER_DAYS.
function riseSetEvents(body, observer, direction, d0) {
    return riseSetTimesBetween(body, observer, direction, d0 - BEFORE_DAYS, d0 + AFTER_DAYS)
        .map((t) => secondsAfter(t, d0));
}

// Every upper meridian transit of body in the same span.
function transitEvents(body, observer, d0) {
    return transitTimesBetween(body, observer, d0 - BEFORE_DAYS, d0 + AFTER_DAYS).map((t) => secondsAfter(t, d0));
}

function listText(events) {
    return events.length ? events.map((s) => s.toFixed(3)).join(',') : '-';
}

function main() {
    const [tablePath, hourText] = process.argv.slice(2);
    const hour = Number(hourText);
    if (!tablePath || !(hour >= 0 && hour < 24)) {
        process.stderr.write('usage: reference.js ENGINE_TABLE HOUR\n');
        process.exit(2);
    }
    const lines = fs.readFileSync(tablePath, 'utf8').split('\n').filter((l) => l.length > 0);
    const header = lines[0].split('\t');
    const col = (name) => {
        const i = header.indexOf(name);
        if (i < 0)
            throw new Error(`the engine table has no column ${name}`);
        return i;
    };
    const iDate = col('date'), iLat = col('lat'), iLon = col('lon_east');
    const iOffset = header.indexOf('offset');

    const out = [header.join('\t')];
    const observers = new Map();
    for (const line of lines.slice(1)) {
        const f = line.split('\t');
        const lat = Number(f[iLat]);
        const lon = Number(f[iLon]);
        const key = f[iLat] + ' ' + f[iLon];
        if (!observers.has(key))
            observers.set(key, new Astronomy.Observer(lat, lon, 0));
        const observer = observers.get(key);
        const d0 = dayStart(f[iDate], iOffset < 0 ? 0 : Number(f[iOffset]));

        const sun = Astronomy.Body.Sun;
        const moon = Astronomy.Body.Moon;
        const illumination = Astronomy.Illumination(moon, Astronomy.MakeTime(d0)).phase_fraction;
        const distance = Astronomy.GeoMoon(Astronomy.MakeTime(d0 + hour / 24)).Length() * Astronomy.KM_PER_AU;
        out.push([
            ...f.slice(0, iOffset < 0 ? 3 : 4),
            listText(riseSetEvents(sun, observer, +1, d0)),
            listText(transitEvents(sun, observer, d0)),
            listText(riseSetEvents(sun, observer, -1, d0)),
            listText(riseSetEvents(moon, observer, +1, d0)),
            listText(transitEvents(moon, observer, d0)),
            listText(riseSetEvents(moon, observer, -1, d0)),
            (illumination * 100).toFixed(6),
            distance.toFixed(3),
        ].join('\t'));
    }
    process.stdout.write(out.join('\n') + '\n');
}

module.exports = { dayStart, riseSetEvents, transitEvents, riseSetTimesBetween, transitTimesBetween, J2000_SERIAL };

if (require.main === module)
    main();
