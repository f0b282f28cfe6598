#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Compares the engine's table with the reference's and prints, per quantity and band of
// latitude (both hemispheres pooled: |lat| 0-30, 30-45, 45-55, 55-60, 60-66, 66-70, 70-80,
// 80-89, 0-60, 0-66, beyond 66 and all), the median, the 95th percentile and the worst
// absolute difference, and the share of days on which one side has the event and the other has
// none, with how far from local midnight the farthest such event lies. With --eras the rows are
// grouped by year instead (1600-1799, 1800-1999, 2000-2199, 2200-2499, 2500-2999), each up to
// 60 degrees, 60-66 and beyond, and the illuminated percentage and the distance by years too.
//
// usage: compare.js [--eras] ENGINE_TABLE REFERENCE_TABLE
//
// The rule for times, per row (one place, one local day at the row's offset) and kind of event:
//   - the reference has the event on the day when it lists one from 00:00 to 24:00 of it;
//   - the engine has it when the window shows a time (not "-");
//   - both have it: the difference is the engine's instant minus the reference's event of the
//     same kind nearest to it (from 12 h before the day to 36 h after its start);
//   - only one has it: counted in "engine -" (the window shows "-", the body does rise, set or
//     culminate that day) or "engine time" (the window shows a time, there is no such event
//     that day), as a share of all days of the band; "from 0h" is the largest distance from the
//     nearer local midnight of such an event (the reference's, or the engine's shown one), in
//     minutes: an event near midnight may fairly be counted on either day, one far from it not.
// Times and days are the local day's: seconds after its 00:00 at the row's offset (a table
// without an offset column is read at offset 0).
// The window shows the Moon's transit only on days when the Moon rises or sets (it hides all
// three together); the reference's Moon transit counts on the same terms: only on a day on which
// it lists a moonrise or a moonset. The Sun's transit is shown every day, and counted every day.
// "wrong day" is the share of the engine's shown times whose instant lies outside the local day:
// the window shows only the time of day, so such a time appears at the other end of the day.
// Illumination and distance have a value every day; their differences are taken as they are.
'use strict';

const fs = require('fs');

const BANDS = [
    ['0-30', 0, 30],
    ['30-45', 30, 45],
    ['45-55', 45, 55],
    ['55-60', 55, 60.01],
    ['60-66', 60.01, 66.01],
    ['66-70', 66.01, 70.01],
    ['70-80', 70.01, 80.01],
    ['80-89', 80.01, 90],
    ['0-60', 0, 60.01],
    ['0-66', 0, 66.01],
    ['66-89', 66.01, 90],
    ['all', 0, 90],
];
const ERAS = [[1600, 1799], [1800, 1999], [2000, 2199], [2200, 2499], [2500, 2999]];
// Groups: [name, row => whether it belongs].
function groups(byEra) {
    const lat = (e) => Math.abs(Number(e.lat));
    if (!byEra)
        return BANDS.map(([name, lo, hi]) => [name, (e) => lat(e) >= lo && lat(e) < hi]);
    const out = [];
    for (const [first, last] of ERAS) {
        const inEra = (e) => { const y = Number(e.date.slice(0, 4)); return y >= first && y <= last; };
        out.push([`${first}-${last} 0-60`, (e) => inEra(e) && lat(e) < 60.01]);
        out.push([`${first}-${last} 60-66`, (e) => inEra(e) && lat(e) >= 60.01 && lat(e) < 66.01]);
        out.push([`${first}-${last} 66-89`, (e) => inEra(e) && lat(e) >= 66.01]);
    }
    return out;
}

const TIMES = [
    ['sun_rise', 'sunrise', 's'],
    ['sun_set', 'sunset', 's'],
    ['sun_transit', 'sun transit', 's'],
    ['moon_rise', 'moonrise', 'min'],
    ['moon_set', 'moonset', 'min'],
    ['moon_transit', 'moon transit', 'min'],
];

function readTable(file) {
    const lines = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.length > 0);
    const header = lines[0].split('\t');
    return lines.slice(1).map((line) => {
        const f = line.split('\t');
        const row = {};
        header.forEach((name, i) => { row[name] = f[i]; });
        return row;
    });
}

function quantile(sorted, q) {
    if (!sorted.length)
        return NaN;
    const pos = (sorted.length - 1) * q;
    const lo = Math.floor(pos);
    const hi = Math.ceil(pos);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (pos - lo);
}

function percent(count, total) {
    return total ? (100 * count / total).toFixed(2) + '%' : '-';
}

function main() {
    const args = process.argv.slice(2);
    const byEra = args[0] === '--eras';
    const [engineFile, referenceFile] = byEra ? args.slice(1) : args;
    if (!engineFile || !referenceFile) {
        process.stderr.write('usage: compare.js [--eras] ENGINE_TABLE REFERENCE_TABLE\n');
        process.exit(2);
    }
    const engine = readTable(engineFile);
    const reference = readTable(referenceFile);
    if (engine.length !== reference.length)
        throw new Error('the two tables differ in length');
    engine.forEach((e, i) => {
        const r = reference[i];
        if (e.date !== r.date || e.lat !== r.lat || e.lon_east !== r.lon_east || e.offset !== r.offset)
            throw new Error(`row ${i + 2}: the tables disagree on the place or day`);
    });

    const places = new Set(engine.map((e) => e.lat + ' ' + e.lon_east));
    const days = new Set(engine.map((e) => e.date));
    const sortedDays = [...days].sort();
    console.log(`${places.size} places x ${days.size} days (${sortedDays[0]} to ${sortedDays[sortedDays.length - 1]}) = ${engine.length} place-days`);
    console.log(byEra ? 'groups of years, each up to 60 degrees of |latitude|, 60-66 and beyond; differences are absolute, between the'
                      : 'bands of |latitude| in degrees, both hemispheres pooled; differences are absolute, between the');
    console.log('engine\'s event and the reference\'s nearest one of the same kind, on days both have it;');
    const offsets = [...new Set(engine.map((e) => e.offset ?? '0'))];
    console.log(`local days at the offsets ${offsets.join(', ')} hours`);
    console.log('"engine -": share of days the window shows "-" though the event happens that local day;');
    console.log('"engine time": share of days it shows a time though the event does not happen that local day;');
    console.log('"wrong day": share of the shown times whose instant lies outside the local day;');
    console.log('"from 0h": the farthest of those one-sided events from the nearer local midnight, in minutes');

    const pad = (s, n) => String(s).padStart(n);
    for (const [column, label, unit] of TIMES) {
        console.log('');
        console.log(`${label} (${unit}):`);
        const width = byEra ? 17 : 6;
        console.log(`  ${(byEra ? 'years, |lat|' : 'band').padEnd(width)}${pad('days', 7)}${pad('median', 9)}${pad('95%', 9)}` +
                    `${pad('worst', 9)}${pad('engine -', 10)}${pad('engine time', 13)}${pad('from 0h', 9)}${pad('wrong day', 11)}`);
        const fromMidnight = (s) => Math.min(Math.abs(s), Math.abs(86400 - s)) / 60;
        for (const [band, member] of groups(byEra)) {
            const diffs = [];
            let total = 0, engineDash = 0, engineOnly = 0, shown = 0, offDay = 0, farthest = 0;
            engine.forEach((e, i) => {
                if (!member(e))
                    return;
                ++total;
                const refEvents = reference[i][column] === '-' ? [] : reference[i][column].split(',').map(Number);
                const inDay = (list) => list.some((s) => s >= 0 && s < 86400);
                let refHas = inDay(refEvents);
                if (column === 'moon_transit') {
                    const listed = (name) => (reference[i][name] === '-' ? [] : reference[i][name].split(',').map(Number));
                    refHas = refHas && (inDay(listed('moon_rise')) || inDay(listed('moon_set')));
                }
                const engineHas = e[column] !== '-';
                if (engineHas) {
                    ++shown;
                    const t = Number(e[column]);
                    if (t < 0 || t >= 86400)
                        ++offDay;
                    if (refHas) {
                        const nearest = Math.min(...refEvents.map((s) => Math.abs(t - s)));
                        diffs.push(unit === 'min' ? nearest / 60 : nearest);
                    } else {
                        ++engineOnly;
                        farthest = Math.max(farthest, fromMidnight(t));
                    }
                } else if (refHas) {
                    ++engineDash;
                    for (const s of refEvents.filter((x) => x >= 0 && x < 86400))
                        farthest = Math.max(farthest, fromMidnight(s));
                }
            });
            if (!total)
                return;
            diffs.sort((x, y) => x - y);
            const digits = 1;
            console.log(`  ${band.padEnd(width)}${pad(diffs.length, 7)}${pad(quantile(diffs, 0.5).toFixed(digits), 9)}` +
                        `${pad(quantile(diffs, 0.95).toFixed(digits), 9)}${pad((diffs[diffs.length - 1] ?? NaN).toFixed(digits), 9)}` +
                        `${pad(percent(engineDash, total), 10)}${pad(percent(engineOnly, total), 13)}` +
                        `${pad(engineDash + engineOnly ? farthest.toFixed(0) : '-', 9)}${pad(percent(offDay, shown), 11)}`);
        }
    }

    // Place-days on which any label is one-sided, and how many of them lie farther from local
    // midnight than the bound of their kind (the Sun 5 min, the Moon 13 min): those cannot be
    // excused as an event counted on the neighbouring day.
    const edgeMinutes = (column) => (column.startsWith('sun') ? 5 : 13);
    console.log('');
    console.log('place-days with a one-sided label (a "-" against an event, or a time where there is none):');
    console.log(`  ${(byEra ? 'years, |lat|' : 'band').padEnd(byEra ? 17 : 6)}${pad('days', 8)}${pad('any', 9)}` +
                `${pad('far from 0h', 13)}${pad('farthest min', 14)}`);
    for (const [band, member] of groups(byEra)) {
        let total = 0, any = 0, far = 0, farthest = 0;
        engine.forEach((e, i) => {
            if (!member(e))
                return;
            ++total;
            let rowAny = false, rowFar = false;
            const listed = (name) => (reference[i][name] === '-' ? [] : reference[i][name].split(',').map(Number));
            const inDay = (list) => list.filter((s) => s >= 0 && s < 86400);
            const moonCrosses = inDay(listed('moon_rise')).length + inDay(listed('moon_set')).length > 0;
            for (const [column] of TIMES) {
                let refDay = inDay(listed(column));
                if (column === 'moon_transit' && !moonCrosses)
                    refDay = [];
                const engineHas = e[column] !== '-';
                if (engineHas === (refDay.length > 0))
                    continue;
                rowAny = true;
                const at = engineHas ? [Number(e[column])] : refDay;
                for (const s of at) {
                    const m = Math.min(Math.abs(s), Math.abs(86400 - s)) / 60;
                    farthest = Math.max(farthest, m);
                    if (m > edgeMinutes(column))
                        rowFar = true;
                }
            }
            any += rowAny;
            far += rowFar;
        });
        if (total)
            console.log(`  ${band.padEnd(byEra ? 17 : 6)}${pad(total, 8)}${pad(percent(any, total), 9)}${pad(percent(far, total), 13)}` +
                        `${pad(any ? farthest.toFixed(0) : '-', 14)}`);
    }

    for (const [column, label, unit, digits] of [['illum_pct', 'illuminated percentage', 'percentage points', 3],
                                                 ['dist_km', 'distance', 'km', 1]]) {
        console.log('');
        console.log(`${label} (${unit}), all places (the same for every place):`);
        const eras = byEra ? ERAS.map(([a, b]) => [`${a}-${b}`, (e) => Number(e.date.slice(0, 4)) >= a && Number(e.date.slice(0, 4)) <= b])
                           : [['', () => true]];
        for (const [name, member] of eras) {
            const diffs = engine.map((e, i) => (member(e) ? Math.abs(Number(e[column]) - Number(reference[i][column])) : NaN))
                .filter((d) => !Number.isNaN(d)).sort((x, y) => x - y);
            if (!diffs.length)
                continue;
            console.log(`  ${name ? name + ': ' : ''}median ${quantile(diffs, 0.5).toFixed(digits)}  95% ${quantile(diffs, 0.95).toFixed(digits)}  ` +
                        `worst ${diffs[diffs.length - 1].toFixed(digits)}`);
        }
    }
}

main();
