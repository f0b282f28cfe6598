// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of one app day (bench_engine's BM_AppDay) from astronomy-engine, for comparison:
// the lit fraction's daily minima of three UT days from 24 hourly samples each, the lit fraction
// at the start of the local day, the Moon's and the Sun's distance at the selected instant, and
// both bodies' rise, set and transit within the local day at +2 h. "dip rule" asks the hourly
// samples as the calendar does (the two after each midnight and the two before the next, all 24
// only where these show a dip). Prints the median microseconds per day of ROUNDS rounds of DAYS
// days each, one line per way, as "name median_us".
// usage: node astronomy_day.js [rounds=15] [days=40]; needs bench/accuracy's node_modules
// (npm ci there).
'use strict';
const path = require('path');
const A = require(path.join(__dirname, '..', 'accuracy', 'node_modules', 'astronomy-engine'));

const rounds = Number(process.argv[2] || 15);
const days = Number(process.argv[3] || 40);
const offsetHours = 2;
const observer = new A.Observer(59.33, 18.07, 0); // Stockholm, east positive
const dayMs = 86400000;
const firstDay = Date.UTC(2024, 5, 21); // 2024-06-21 00:00 UT
const selectedAt = 0.4;                 // 09:36 local time

const fraction = (ms) => A.Illumination(A.Body.Moon, new Date(ms)).phase_fraction;

function everyHour(d0) {
  let least = fraction(d0);
  for (let h = 1; h < 24; ++h) least = Math.min(least, fraction(d0 + h * 3600000));
  return least;
}

function dipRule(d0) {
  const s = (h) => fraction(d0 + h * 3600000);
  const first = s(0), second = s(1), beforeLast = s(22), last = s(23);
  if (second < first && beforeLast < last) {
    let least = Math.min(first, second, beforeLast, last);
    for (let h = 2; h < 22; ++h) least = Math.min(least, s(h));
    return least;
  }
  return Math.min(first, last);
}

function events(body, start) {
  const startTime = new A.AstroTime(new Date(start));
  const inDay = (t) => (t && t.date.getTime() < start + dayMs ? t.date.getTime() : null);
  const rise = inDay(A.SearchRiseSet(body, observer, +1, startTime, 1));
  const set = inDay(A.SearchRiseSet(body, observer, -1, startTime, 1));
  const transit = inDay(A.SearchHourAngle(body, observer, 0, startTime).time);
  return { rise, set, transit };
}

function appDay(localDay, minimum) {
  const offsetMs = offsetHours * 3600000;
  const selected = localDay + selectedAt * dayMs - offsetMs; // the instant of the selected local time
  const start = localDay - offsetMs;
  return {
    moonKm: A.GeoMoon(new Date(selected)).Length() * A.KM_PER_AU,
    minima: [minimum(localDay - dayMs), minimum(localDay), minimum(localDay + dayMs)],
    moon: events(A.Body.Moon, start),
    fraction: fraction(start),
    sunAu: A.GeoVector(A.Body.Sun, new Date(selected), true).Length(),
    sun: events(A.Body.Sun, start),
  };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const ways = [['astronomy-engine', everyHour], ['astronomy-engine dip rule', dipRule]];
const times = new Map(ways.map(([name]) => [name, []]));
let sink = 0;
for (let r = 0; r < rounds + 1; ++r) {
  for (const [name, minimum] of ways) {
    const t0 = process.hrtime.bigint();
    for (let d = 0; d < days; ++d) sink += appDay(firstDay + d * dayMs, minimum).minima[1];
    const us = Number(process.hrtime.bigint() - t0) / 1000 / days;
    if (r > 0) times.get(name).push(us); // the first round warms the JIT
  }
}
for (const [name] of ways) console.log(`${name} ${median(times.get(name)).toFixed(1)}`);
if (Number.isNaN(sink)) process.exit(1);
