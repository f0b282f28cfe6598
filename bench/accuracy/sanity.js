#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Checks the reference's definitions on published cases before it is trusted as the measure:
// the longitude sign, the UT day, the upper limb with standard refraction, and the topocentric
// Moon. A geocentric Moon or a shifted day would miss these by minutes to hours; the published
// times are rounded to the minute, so the reference must agree within 45 s.
//   - the Naval Observatory's yearly rise/set tables for 2019 in Universal Time, the Sun at
//     60 deg N 0 deg and the Moon at 29 deg N 81 deg W (both "h m", rounded to the minute;
//     an empty entry means no event that UT day);
//   - Meeus, Astronomical Algorithms, example 15.a: Venus at Boston on 1988 March 20
//     (rise 12h25m, transit 19h41m, set 2h55m UT), star-like standard altitude -34'.
// Prints one line per case and exits non-zero if any is off.
'use strict';

const path = require('path');
const Astronomy = require(path.join(__dirname, 'node_modules', 'astronomy-engine'));
const { dayStart, riseSetEvents, transitEvents } = require('./reference.js');

const TOLERANCE_S = 45;

// [what, body, latitude, longitude east, UT day, kind, published "hh:mm" or null for none that day]
const cases = [
    ['Sun 60N 0E', 'Sun', 60, 0, '2019-01-01', 'rise', '09:02'],
    ['Sun 60N 0E', 'Sun', 60, 0, '2019-01-01', 'set', '15:05'],
    ['Sun 60N 0E', 'Sun', 60, 0, '2019-03-21', 'rise', '06:00'],
    ['Sun 60N 0E', 'Sun', 60, 0, '2019-03-21', 'set', '18:16'],
    ['Sun 60N 0E', 'Sun', 60, 0, '2019-06-21', 'rise', '02:36'],
    ['Sun 60N 0E', 'Sun', 60, 0, '2019-06-21', 'set', '21:28'],
    ['Sun 60N 0E', 'Sun', 60, 0, '2019-12-21', 'rise', '09:02'],
    ['Sun 60N 0E', 'Sun', 60, 0, '2019-12-21', 'set', '14:54'],
    ['Moon 29N 81W', 'Moon', 29, -81, '2019-01-01', 'rise', '08:12'],
    ['Moon 29N 81W', 'Moon', 29, -81, '2019-01-01', 'set', '19:34'],
    ['Moon 29N 81W', 'Moon', 29, -81, '2019-01-07', 'rise', '13:27'],
    ['Moon 29N 81W', 'Moon', 29, -81, '2019-01-07', 'set', null],
    ['Moon 29N 81W', 'Moon', 29, -81, '2019-06-01', 'rise', '09:16'],
    ['Moon 29N 81W', 'Moon', 29, -81, '2019-06-01', 'set', '22:41'],
    ['Moon 29N 81W', 'Moon', 29, -81, '2019-07-02', 'rise', '10:14'],
    ['Moon 29N 81W', 'Moon', 29, -81, '2019-07-02', 'set', null],
    ['Moon 29N 81W', 'Moon', 29, -81, '2019-10-13', 'rise', '23:13'],
    ['Moon 29N 81W', 'Moon', 29, -81, '2019-10-13', 'set', '11:03'],
    ['Moon 29N 81W', 'Moon', 29, -81, '2019-12-13', 'rise', null],
    ['Moon 29N 81W', 'Moon', 29, -81, '2019-12-13', 'set', '13:25'],
];

function hm(seconds) {
    const m = Math.round(seconds / 60);
    return `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
}

function inDay(events) {
    return events.filter((s) => s >= 0 && s < 86400);
}

let failures = 0;
for (const [what, bodyName, lat, lon, day, kind, published] of cases) {
    const observer = new Astronomy.Observer(lat, lon, 0);
    const d0 = dayStart(day);
    const found = inDay(riseSetEvents(Astronomy.Body[bodyName], observer, kind === 'rise' ? +1 : -1, d0));
    let verdict;
    if (published === null) {
        verdict = found.length === 0 ? 'ok' : 'OFF';
        console.log(`${verdict.padEnd(3)} ${what} ${day} ${kind}: published none, reference ${found.map(hm).join(',') || 'none'}`);
    } else {
        const [h, m] = published.split(':').map(Number);
        const want = h * 3600 + m * 60;
        const best = found.length ? found.reduce((a, b) => (Math.abs(a - want) <= Math.abs(b - want) ? a : b)) : null;
        const diff = best === null ? Infinity : best - want;
        verdict = Math.abs(diff) <= TOLERANCE_S ? 'ok' : 'OFF';
        console.log(`${verdict.padEnd(3)} ${what} ${day} ${kind}: published ${published}, reference ` +
                    `${best === null ? 'none' : hm(best)} (${best === null ? '' : (diff >= 0 ? '+' : '') + diff.toFixed(0) + ' s'})`);
    }
    if (verdict !== 'ok')
        ++failures;
}

// Meeus 15.a: a planet's rise and set, standard altitude -34' for its centre (no semidiameter
// to speak of), Boston 42.3333 N 71.0833 W.
{
    const observer = new Astronomy.Observer(42.3333, -71.0833, 0);
    const d0 = dayStart('1988-03-20');
    const venus = Astronomy.Body.Venus;
    const wanted = [['rise', '12:25'], ['transit', '19:41'], ['set', '02:55']];
    for (const [kind, published] of wanted) {
        const events = kind === 'transit' ? transitEvents(venus, observer, d0)
                                          : riseSetEvents(venus, observer, kind === 'rise' ? +1 : -1, d0);
        const day = inDay(events);
        const [h, m] = published.split(':').map(Number);
        const want = h * 3600 + m * 60;
        const best = day.length ? day.reduce((a, b) => (Math.abs(a - want) <= Math.abs(b - want) ? a : b)) : null;
        // Meeus rounds his worked result to the minute and works with his own lower-precision places.
        const ok = best !== null && Math.abs(best - want) <= 60;
        console.log(`${ok ? 'ok ' : 'OFF'} Venus Boston 1988-03-20 ${kind}: published ${published}, reference ` +
                    `${best === null ? 'none' : hm(best)} (${best === null ? '' : (best - want).toFixed(0) + ' s'})`);
        if (!ok)
            ++failures;
    }
}

if (failures) {
    console.log(`${failures} published case(s) not met: the reference's definitions do not match`);
    process.exit(1);
}
console.log('reference agrees with the published cases');
