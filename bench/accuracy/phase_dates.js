#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// How often the window's phase-date labels name the true local date of each new moon, first
// quarter, full moon and last quarter, and how far its phase picture's mean lunation lies from
// the true phase. The labels and the picture come from the window's own mean lunation
// (phase_dates_table's output); the true phases from astronomy-engine (SearchMoonQuarter, the
// Moon's geocentric ecliptic longitude 0, 90, 180, 270 degrees from the Sun's). A measuring tool
// only, like the rest of bench/accuracy.
//
// usage: phase_dates.js TABLE [OFFSET ...]   (offsets in hours east of UT; default 0 5.5 10 13 -5 -10)
//
// For each true phase, its local date at each offset: "on the day" when that date is listed in the
// label of its kind, else how many days the nearest listed day of that kind lies from it. The
// picture: on each day, the mean lunation's value (0 new, 1 full) against the true one at 12:00 UT
// (1 - |elongation/180 - 1|), as days of a lunation (|difference| x 29.53 / 2).
'use strict';

const fs = require('fs');
const path = require('path');
const Astronomy = require(path.join(__dirname, 'node_modules', 'astronomy-engine'));

const KINDS = ['new', 'first', 'full', 'last'];
const GROUPS = [[1600, 1799], [1800, 1999], [2000, 2199], [2200, 2499], [2500, 2999], [2024, 2027], [1600, 2999]];
const DAY_MS = 86400000;

function main() {
    const [tablePath, ...offsetTexts] = process.argv.slice(2);
    if (!tablePath) {
        process.stderr.write('usage: phase_dates.js TABLE [OFFSET ...]\n');
        process.exit(2);
    }
    const offsets = (offsetTexts.length ? offsetTexts : ['0', '5.5', '10', '13', '-5', '-10']).map(Number);
    const lines = fs.readFileSync(tablePath, 'utf8').split('\n').filter((l) => l.length > 0).slice(1);
    const days = new Map(); // date -> {value, flags}
    const dates = [];
    for (const line of lines) {
        const [date, value, ...flags] = line.split('\t');
        days.set(date, { value: Number(value), flags: flags.map(Number) });
        dates.push(date);
    }
    const dayText = (ms) => new Date(ms).toISOString().slice(0, 10);
    const firstMs = Date.parse(dates[0] + 'T00:00:00Z');
    const lastMs = Date.parse(dates[dates.length - 1] + 'T00:00:00Z') + DAY_MS;

    // The true phases of the span, each with its kind and instant (ms of UT).
    const phases = [];
    let q = Astronomy.SearchMoonQuarter(new Date(firstMs));
    while (q.time.date.getTime() < lastMs) {
        phases.push({ kind: q.quarter, ms: q.time.date.getTime() });
        q = Astronomy.NextMoonQuarter(q);
    }

    const stats = new Map(); // group name -> kind -> {events, onDay, off1, off2}
    const groupsOf = (year) => GROUPS.filter(([a, b]) => year >= a && year <= b).map(([a, b]) => `${a}-${b}`);
    for (const phase of phases) {
        for (const offset of offsets) {
            const localMs = phase.ms + offset * 3600000;
            const local = dayText(localMs);
            if (!days.has(local))
                continue;
            let off = null;
            for (let d = 0; d <= 3 && off === null; ++d) {
                for (const sign of d ? [-1, 1] : [1]) {
                    const other = days.get(dayText(Date.parse(local + 'T00:00:00Z') + sign * d * DAY_MS));
                    if (other && other.flags[phase.kind]) {
                        off = d;
                        break;
                    }
                }
            }
            for (const g of groupsOf(Number(local.slice(0, 4)))) {
                if (!stats.has(g))
                    stats.set(g, KINDS.map(() => ({ events: 0, onDay: 0, off1: 0, off2: 0 })));
                const s = stats.get(g)[phase.kind];
                ++s.events;
                if (off === 0)
                    ++s.onDay;
                else if (off === 1)
                    ++s.off1;
                else
                    ++s.off2;
            }
        }
    }

    const pct = (n, total) => (total ? (100 * n / total).toFixed(1) + '%' : '-');
    console.log(`phase-date labels against the true phases' local dates, at the offsets ${offsets.join(', ')} hours:`);
    console.log(`  ${'years'.padEnd(10)}${'phase'.padEnd(15)}${'events'.padStart(8)}${'on the day'.padStart(12)}` +
                `${'1 day off'.padStart(11)}${'2+ off'.padStart(9)}`);
    for (const [a, b] of GROUPS) {
        const g = `${a}-${b}`;
        if (!stats.has(g))
            continue;
        const names = ['new moon', 'first quarter', 'full moon', 'last quarter'];
        stats.get(g).forEach((s, k) => {
            console.log(`  ${g.padEnd(10)}${names[k].padEnd(15)}${String(s.events).padStart(8)}${pct(s.onDay, s.events).padStart(12)}` +
                        `${pct(s.off1, s.events).padStart(11)}${pct(s.off2, s.events).padStart(9)}`);
        });
    }

    // The picture's mean lunation against the true phase, at 12:00 UT of each day.
    const diffs = [];
    for (const date of dates) {
        const t = Astronomy.MakeTime(new Date(Date.parse(date + 'T12:00:00Z')));
        const elongation = Astronomy.MoonPhase(t);
        const trueValue = 1 - Math.abs(elongation / 180 - 1);
        diffs.push(Math.abs(days.get(date).value - trueValue) * 29.530589 / 2);
    }
    diffs.sort((x, y) => x - y);
    const at = (p) => diffs[Math.min(diffs.length - 1, Math.floor(p * diffs.length))];
    console.log('');
    console.log(`the picture's mean lunation against the true phase, ${diffs.length} days, in days of the lunation:`);
    console.log(`  median ${at(0.5).toFixed(2)}  95% ${at(0.95).toFixed(2)}  worst ${diffs[diffs.length - 1].toFixed(2)}`);
}

main();
