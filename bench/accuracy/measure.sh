#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# How exact the window's day values are: the engine's rise, transit and set of the Sun and the
# Moon, illuminated percentage and distance for a grid of places and days, against a modern
# ephemeris (astronomy-engine, installed here from the npm registry at the version package.json
# pins; a measuring tool only, never part of the program or of the test suite).
#
# usage: bench/accuracy/measure.sh [build folder=build]
# Environment: FIRST (2024-01-01), LAST (2027-12-31), STEP days (3), HOUR of the selected date in
# local time (12), YEARS the far years sampled (every 50th from 1600, and 2999; empty: none),
# YEAR_STEP days between the far years' sampled days (15), JOBS reference processes in parallel
# (6), KEEP=folder to keep the tables there. Needs cmake and a C++ compiler (the project's build),
# node and npm. With the defaults it took about 6 minutes (6 processes, on 15 cores shared with
# other builds at a load of about 30).
#
# Steps: build accuracy_table; install the reference if missing; check the reference on published
# cases (sanity.js); make both tables, for the years around now and for the far years; print the
# comparisons (compare.js, whose head states the rule that pairs the engine's events with the
# reference's): around now by band of latitude, the far years by groups of years; last, the
# window's phase-date labels and picture against the true phases (phase_dates.js).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(readlink -f "${1:-$root/build}")
first=${FIRST:-2024-01-01}
last=${LAST:-2027-12-31}
step=${STEP:-3}
hour=${HOUR:-12}
years=${YEARS-$(seq -s ' ' 1600 50 2950) 2999}
year_step=${YEAR_STEP:-15}
jobs=${JOBS:-6}
started=$(date +%s)

for tool in cmake node npm; do
  command -v "$tool" >/dev/null || { echo "measure.sh: $tool is needed" >&2; exit 1; }
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$jobs" --target accuracy_table phase_dates_table >/dev/null
table="$build/bench/accuracy/accuracy_table"
[ -x "$table" ] || { echo "measure.sh: $table was not built (the benchmarks need Google Benchmark)" >&2; exit 1; }

if [ ! -f "$here/node_modules/astronomy-engine/package.json" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

engine_version=$(sed -n 's/^project(Nightglow VERSION \([^ ]*\).*/\1/p' "$root/CMakeLists.txt")
engine_commit=$(git -C "$root" rev-parse --short=12 HEAD 2>/dev/null || echo unknown)
if [ -n "$(git -C "$root" status --porcelain -- engine 2>/dev/null)" ]; then
  engine_commit="$engine_commit (engine/ changed since)"
fi
reference_version=$(node -p "require('$here/node_modules/astronomy-engine/package.json').version")
echo "engine: Nightglow $engine_version, commit $engine_commit"
echo "reference: astronomy-engine $reference_version, node $(node --version)"
echo "grid: every whole degree of latitude from 89 S to 89 N at the longitudes 122 W, 45 W, 12 E, 100 E and 179 E;"
echo "  every $step days from $first to $last, the selected date at ${hour}:00 local time, local days at the zone"
echo "  offsets 0, +5.5, +10, +13, -5, -10 in turn"
if [ -n "$years" ]; then
  echo "  and the same places every $year_step days of the years $years"
fi
echo

echo "reference checked on published times:"
node "$here/sanity.js" | sed 's/^/  /'
echo

# The reference is the slow side: split the rows of ENGINE among JOBS processes, join their
# tables in order into REFERENCE.
reference() {
  local engine=$1 out=$2 name
  name=$(basename "$engine" .tsv)
  local rows=$(($(wc -l <"$engine") - 1))
  local per=$(((rows + jobs - 1) / jobs))
  tail -n +2 "$engine" | split -l "$per" -d -a 2 - "$work/$name.part."
  local pids=() part
  for part in "$work/$name".part.??; do
    { head -n 1 "$engine"; cat "$part"; } >"$part.tsv"
    node "$here/reference.js" "$part.tsv" "$hour" >"$part.ref" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  {
    head -n 1 "$engine"
    for part in "$work/$name".part.??; do tail -n +2 "$part.ref"; done
  } >"$out"
}

"$table" "$first" "$last" "$step" "$hour" >"$work/engine.tsv"
reference "$work/engine.tsv" "$work/reference.tsv"
node "$here/compare.js" "$work/engine.tsv" "$work/reference.tsv"

if [ -n "$years" ]; then
  for year in $years; do
    "$table" "$year-01-01" "$year-12-31" "$year_step" "$hour" >"$work/year.tsv"
    if [ ! -f "$work/far.tsv" ]; then head -n 1 "$work/year.tsv" >"$work/far.tsv"; fi
    tail -n +2 "$work/year.tsv" >>"$work/far.tsv"
  done
  reference "$work/far.tsv" "$work/far-reference.tsv"
  echo
  echo "far years (the reference's delta T, which the engine does not apply, is an extrapolation after"
  echo "about 2020: some 7 min by 2200, 24 min by 2500, 74 min by 2999; it alone moves the Moon's"
  echo "times by minutes there, so those groups measure that guess more than the program):"
  node "$here/compare.js" --eras "$work/far.tsv" "$work/far-reference.tsv"
fi

# The phase-date labels and the picture, from the window's own mean lunation, against the true phases.
echo
"$build/bench/accuracy/phase_dates_table" 1600 2999 >"$work/phase-dates.tsv"
node "$here/phase_dates.js" "$work/phase-dates.tsv"

if [ -n "${KEEP:-}" ]; then
  mkdir -p "$KEEP"
  cp "$work/engine.tsv" "$work/reference.tsv" "$KEEP/"
  if [ -n "$years" ]; then cp "$work/far.tsv" "$work/far-reference.tsv" "$KEEP/"; fi
  echo
  echo "tables kept in $KEEP"
fi
echo
echo "took $(($(date +%s) - started)) s"
