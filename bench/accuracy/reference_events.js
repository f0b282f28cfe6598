#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Makes the reference table of the engine's local-day test (tests/engine/data/reference_events.tsv):
// several hundred place-days, each with every rise, transit and set of the Sun and the Moon that
// astronomy-engine (the version package.json pins) finds around the local day. Run it once when the
// table is to change; the test suite only reads the file and never needs node.
//
// usage: node bench/accuracy/reference_events.js > tests/engine/data/reference_events.tsv
//
// The events are reference.js's, with its definitions (upper limb, standard refraction, height 0, the
// topocentric Moon, upper transit at hour angle 0, astronomy-engine's delta T); see its head for how
// they match the engine's. The places: cities and a grid from 89 S to 89 N, at zone offsets from -10
// to +13 hours, in years from 1600 to 2999. Each place is scanned over a year of local days and the
// days are picked by what makes them hard: an event within a quarter hour of 00:00 UT far from local
// midnight, an event within a quarter hour of local midnight, two of a kind in one day, a rise and a
// set of one body minutes to hours apart (grazing), the first sunrise after the polar night or the
// last sunset before it, a day with two Sun transits or none, a day on which an event does not happen,
// and ordinary days. The choice is made by a fixed pseudo-random sequence, so the file is the same on
// every run of the same versions.
'use strict';

const path = require('path');
const Astronomy = require(path.join(__dirname, 'node_modules', 'astronomy-engine'));
const { dayStart, riseSetTimesBetween, transitTimesBetween } = require('./reference.js');

const DAY_S = 86400;
const LIST_S = 3600;          // events listed from 1 h before the local day to 1 h after its end
const NEAR_S = 15 * 60;       // "near" a midnight
const GRAZING_S = 3 * 3600;   // a rise and a set of one body at most this far apart
const GRAZING_MIN_S = 20 * 60; // closer than this, the bodies' 0.3' of semidiameter decide whether
                               // there is an event at all: not a fair test of the engine
const FAR_DELTA_T_S = 300;    // beyond this the reference's delta T is an extrapolation (see below)

const KINDS = [
    ['sun_rise', 'Sun', +1], ['sun_transit', 'Sun', 0], ['sun_set', 'Sun', -1],
    ['moon_rise', 'Moon', +1], ['moon_transit', 'Moon', 0], ['moon_set', 'Moon', -1],
];

// A fixed pseudo-random sequence (mulberry32).
function randomSequence(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6D2B79F5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}
const random = randomSequence(20260811);
const pickOne = (list) => list[Math.floor(random() * list.length)];

function dateAfter(firstDate, days) {
    return new Date(Date.parse(firstDate + 'T00:00:00Z') + days * DAY_S * 1000).toISOString().slice(0, 10);
}

// Every event of each kind from 'from' to 'end' (days since J2000, UT), as UT day numbers.
function eventsBetween(observer, from, end) {
    const lists = {};
    for (const [name, bodyName, direction] of KINDS) {
        const body = Astronomy.Body[bodyName];
        const times = direction === 0 ? transitTimesBetween(body, observer, from, end)
                                      : riseSetTimesBetween(body, observer, direction, from, end);
        lists[name] = times.map((t) => t.ut);
    }
    return lists;
}

// The listed events of the local day that starts at d0: seconds after d0.
function dayLists(lists, d0) {
    const out = {};
    for (const [name] of KINDS) {
        out[name] = lists[name].map((ut) => (ut - d0) * DAY_S).filter((s) => s >= -LIST_S && s < DAY_S + LIST_S);
    }
    return out;
}

const inDay = (list) => list.filter((s) => s >= 0 && s < DAY_S);
const clock = (s) => {
    const t = Math.round(((s % DAY_S) + DAY_S) % DAY_S);
    return `${String(Math.floor(t / 3600)).padStart(2, '0')}:${String(Math.floor(t / 60) % 60).padStart(2, '0')}:` +
           `${String(t % 60).padStart(2, '0')}`;
};

// What makes a day hard, as short labels; the ordinary day has none.
function hardness(day, before, after, offset) {
    const labels = {};
    const add = (key, text) => { if (!labels[key]) labels[key] = text; };
    for (const [name] of KINDS) {
        const here = inDay(day[name]);
        for (const s of here) {
            const utSeconds = s - offset * 3600;
            const fromUtMidnight = Math.abs(utSeconds - Math.round(utSeconds / DAY_S) * DAY_S);
            if (fromUtMidnight < NEAR_S && s > 2 * 3600 && s < DAY_S - 2 * 3600)
                add('ut00', `${name} ${clock(s)} local, ${clock(utSeconds)} UT`);
        }
        for (const s of day[name]) {
            if (Math.abs(s) < NEAR_S || Math.abs(s - DAY_S) < NEAR_S)
                add('localEdge', `${name} ${s < DAY_S / 2 ? 'near 00:00' : 'near 24:00'} (${clock(s)})`);
        }
        if (here.length >= 2)
            add('two', `two ${name} (${here.map(clock).join(', ')})`);
        if (here.length === 0 && name !== 'moon_transit')
            add('dash', `no ${name}`);
    }
    if (inDay(day.sun_transit).length !== 1)
        add('transit2', `${inDay(day.sun_transit).length} Sun transits`);
    for (const body of ['sun', 'moon']) {
        for (const r of inDay(day[body + '_rise'])) {
            for (const s of inDay(day[body + '_set'])) {
                const gap = Math.abs(r - s);
                if (gap <= GRAZING_S && gap >= GRAZING_MIN_S)
                    add('grazing', `grazing ${body} rise ${clock(r)} set ${clock(s)}`);
            }
        }
        const crosses = (d) => inDay(d[body + '_rise']).length + inDay(d[body + '_set']).length > 0;
        if (before && !crosses(before) && inDay(day[body + '_rise']).length)
            add('firstRise', `first ${body} rise after none (${clock(inDay(day[body + '_rise'])[0])})`);
        if (after && !crosses(after) && inDay(day[body + '_set']).length)
            add('lastSet', `last ${body} set before none (${clock(inDay(day[body + '_set']).slice(-1)[0])})`);
    }
    return labels;
}

// How far the reference's own in-day events of each body move when its delta T is taken as 0, as
// the engine takes it; null where that changes whether an event happens.
function deltaTShift(observer, d0, day) {
    Astronomy.SetDeltaTFunction(() => 0);
    let lists;
    try {
        lists = dayLists(eventsBetween(observer, d0 - 2 * LIST_S / DAY_S, d0 + 1 + 2 * LIST_S / DAY_S), d0);
    } finally {
        Astronomy.SetDeltaTFunction(Astronomy.DeltaT_EspenakMeeus);
    }
    const shift = { sun: 0, moon: 0 };
    for (const [name] of KINDS) {
        const body = name.startsWith('sun') ? 'sun' : 'moon';
        const a = inDay(day[name]), b = inDay(lists[name]);
        // Only events well inside the day: one at an edge may cross it.
        const inner = (s) => s > 3600 && s < DAY_S - 3600;
        if (a.filter(inner).length !== b.filter(inner).length)
            return null;
        for (const s of a) {
            const nearest = Math.min(...lists[name].map((t) => Math.abs(t - s)));
            if (!(nearest < 3600))
                return null;
            shift[body] = Math.max(shift[body], nearest);
        }
    }
    return shift;
}

const rows = [];

// One place at one offset over a run of local days from firstDate; picks[label] days of each kind
// of hardness ('ordinary' for days with none), must = [[date, why]] taken whatever they are.
function scan(name, lat, lonEast, offset, firstDate, days, picks, must = []) {
    const observer = new Astronomy.Observer(lat, lonEast, 0);
    const d0First = dayStart(firstDate, offset);
    const lists = eventsBetween(observer, d0First - 1, d0First + days + 1);
    const all = [];
    for (let i = -1; i <= days; ++i)
        all.push(dayLists(lists, d0First + i));
    const labelled = [];
    for (let i = 0; i < days; ++i)
        labelled.push({ i, labels: hardness(all[i + 1], all[i], all[i + 2], offset) });

    const taken = new Set();
    const take = (i, why) => {
        if (taken.has(i))
            return false;
        const d0 = d0First + i;
        const day = all[i + 1];
        const deltaT = Astronomy.MakeTime(d0 + 0.5).tt - Astronomy.MakeTime(d0 + 0.5).ut;
        let shift = { sun: 0, moon: 0 };
        if (deltaT * DAY_S > FAR_DELTA_T_S) {
            shift = deltaTShift(observer, d0, day);
            if (!shift)
                return false; // the reference cannot tell whether the event happens: no fair row
        }
        taken.add(i);
        const hour = Math.floor(random() * 24), minute = Math.floor(random() * 60);
        rows.push([
            `${name}: ${why}`, dateAfter(firstDate, i), `${String(hour).padStart(2, '0')}:${String(minute).padStart(2, '0')}`,
            String(lat), String(lonEast), String(offset), (deltaT * DAY_S).toFixed(0),
            ...KINDS.map(([kind]) => (day[kind].length ? day[kind].map((s) => s.toFixed(1)).join(',') : '-')),
            shift.sun.toFixed(1), shift.moon.toFixed(1),
        ]);
        return true;
    };
    for (const [date, why] of must) {
        const i = Math.round((Date.parse(date + 'T00:00:00Z') - Date.parse(firstDate + 'T00:00:00Z')) / (DAY_S * 1000));
        if (!take(i, why))
            throw new Error(`${name} ${date}: cannot take the asked day`);
    }
    for (const [label, count] of Object.entries(picks)) {
        const candidates = labelled.filter((d) => (label === 'ordinary' ? Object.keys(d.labels).length === 0
                                                                         : d.labels[label]));
        for (let n = 0, tries = 0; n < count && tries < 4 * count + 8 && candidates.length; ++tries) {
            const d = pickOne(candidates);
            if (take(d.i, label === 'ordinary' ? 'ordinary day' : d.labels[label]))
                ++n;
        }
    }
}

const CITY_PICKS = { ordinary: 2, ut00: 2, localEdge: 1, two: 1, grazing: 1, dash: 1, transit2: 1 };
const POLAR_PICKS = { ordinary: 1, ut00: 3, localEdge: 2, two: 2, grazing: 3, dash: 2, firstRise: 2, lastSet: 1,
                      transit2: 1 };
const GRID_PICKS = { ordinary: 2, ut00: 1, localEdge: 1, two: 1, grazing: 1, dash: 1, firstRise: 1, transit2: 1 };
const farYear = () => 1600 + Math.floor(random() * 1400);

// [name, latitude, longitude east, offset, extra scans' offset or null]
const cities = [
    ['New York', 40.7128, -74.0060, -4],
    ['Honolulu', 21.3069, -157.8583, -10],
    ['Anchorage', 61.2181, -149.9003, -8],
    ['Quito', -0.1807, -78.4678, -5],
    ['Ushuaia', -54.8019, -68.3030, -3],
    ['Nuuk', 64.1814, -51.6941, -2],
    ['Reykjavik', 64.1466, -21.9426, 0],
    ['Stockholm', 59.3293, 18.0686, 2],
    ['Cape Town', -33.9249, 18.4241, 2],
    ['Mumbai', 19.0760, 72.8777, 5.5],
    ['Tokyo', 35.6762, 139.6503, 9],
    ['Adelaide', -34.9285, 138.6007, 10.5],
    ['Sydney', -33.8688, 151.2093, 10],
    ['Auckland', -36.8485, 174.7633, 13],
    ['Suva', -18.1248, 178.4501, 12],
    ['Nuku\'alofa', -21.1394, -175.2049, 13],
];
const polar = [
    ['Tromso', 69.6492, 18.9553, 1],
    ['Utqiagvik', 71.2906, -156.7886, -9],
    ['Longyearbyen', 78.2232, 15.6267, 1],
    ['Alert', 82.5018, -62.3481, -4],
    ['Mawson station', -67.6027, 62.8738, 5],
    ['McMurdo station', -77.8419, 166.6863, 12],
    ['Vostok station', -78.4645, 106.8339, 5],
    ['near the South Pole', -89, 139.27, 13],
    ['near the North Pole', 89, -40, -3],
];

scan('New York', 40.7128, -74.0060, -4, '2026-01-01', 365, CITY_PICKS,
     [['2026-08-11', 'sunset 19:59 local, just before 00:00 UT']]);
scan('New York', 40.7128, -74.0060, -5, '2025-01-01', 365, { ut00: 2, localEdge: 1 });
for (const [name, lat, lon, offset] of cities.slice(1)) {
    scan(name, lat, lon, offset, '2026-01-01', 365, CITY_PICKS);
    scan(name, lat, lon, offset, `${farYear()}-01-01`, 365, { ordinary: 1, ut00: 1, localEdge: 1, dash: 1 });
}
for (const [name, lat, lon, offset] of polar) {
    scan(name, lat, lon, offset, '2026-01-01', 365, POLAR_PICKS);
    scan(name, lat, lon, offset, `${farYear()}-01-01`, 365, GRID_PICKS);
}
// The Antarctic station again in summer time (+13), its first sunrise after the polar night near 00:00 UT.
scan('McMurdo station', -77.8419, 166.6863, 13, '2027-01-01', 365, { firstRise: 1, lastSet: 1, ut00: 2 });
// On the date line the Sun transits near 00:00 UT: a UT day with two transits, a local day with none.
scan('on the date line', -16.5, 180, 12, '2026-01-01', 365, { transit2: 3, ut00: 3, ordinary: 1 });
scan('on the date line', 52, -180, -10, '2026-01-01', 365, { transit2: 2, ut00: 2, ordinary: 1 });
scan('on the date line', 65.5, 179.9, 13, `${farYear()}-01-01`, 365, { transit2: 2, ut00: 2, grazing: 1 });

// The grid: every fourth degree from 89 S to 87 N and 89 N, at a longitude and an offset of their
// own (half of them near the zone of the longitude, half anywhere from -10 to +13), in a year of
// their own from 1600 to 2999.
const gridLatitudes = [];
for (let lat = -89; lat <= 87; lat += 4)
    gridLatitudes.push(lat);
gridLatitudes.push(89, -66.5, 66.5, 68, -68);
gridLatitudes.forEach((lat, n) => {
    const lon = Math.round((random() * 360 - 180) * 100) / 100;
    const zone = Math.max(-10, Math.min(13, Math.round(lon / 15)));
    const offset = n % 2 ? zone : pickOne([-10, -9, -7, -5, -3.5, -2, 0, 1, 3, 4.5, 5.5, 7, 8, 9.5, 10, 11, 12, 13]);
    const year = n % 3 ? farYear() : 2026;
    scan(`grid ${lat},${lon}`, lat, lon, offset, `${year}-01-01`, 365, Math.abs(lat) > 60 ? POLAR_PICKS : GRID_PICKS);
});

const version = require(path.join(__dirname, 'node_modules', 'astronomy-engine', 'package.json')).version;
const out = [
    '# SPDX-FileCopyrightText: 2026 The Nightglow authors',
    '# SPDX-License-Identifier: GPL-3.0-or-later',
    `# Rise, transit and set of the Sun and the Moon around ${rows.length} local days, from astronomy-engine ${version}`,
    `# (node ${process.version}), made by`,
    '#   node bench/accuracy/reference_events.js > tests/engine/data/reference_events.tsv',
    '# Columns: why the day is here; the local date; the clock time the date is selected at (hh:mm);',
    '# latitude (north positive) and longitude (EAST positive) in degrees; the zone offset in hours east of UT;',
    '# the reference\'s delta T in seconds; then per event every one the reference finds from 1 h before the',
    '# local day (00:00 at the offset) to 1 h after its end, in seconds after the day\'s 00:00, comma-separated,',
    '# "-" for none (the day\'s own are those in [0, 86400), the earliest shown where two happen); last, for rows',
    `# whose delta T exceeds ${FAR_DELTA_T_S} s, how far the Sun's and the Moon's events of the day move when the`,
    '# reference takes delta T as 0 (as the engine does), in seconds, else 0.',
    ['why', 'date', 'clock', 'lat', 'lon_east', 'offset', 'delta_t_s', ...KINDS.map(([k]) => k),
     'dt_shift_sun_s', 'dt_shift_moon_s'].join('\t'),
    ...rows.map((r) => r.join('\t')),
];
process.stdout.write(out.join('\n') + '\n');
