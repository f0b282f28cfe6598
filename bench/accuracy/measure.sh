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
# local time (12), JOBS reference processes in parallel (4), KEEP=folder to keep the tables there.
# Needs cmake and a C++ compiler (the project's build), node and npm.
#
# Steps: build accuracy_table; install the reference if missing; check the reference on published
# cases (sanity.js); make both tables; print the comparison (compare.js, whose head states the
# rule that pairs the engine's events with the reference's).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(readlink -f "${1:-$root/build}")
first=${FIRST:-2024-01-01}
last=${LAST:-2027-12-31}
step=${STEP:-3}
hour=${HOUR:-12}
jobs=${JOBS:-4}
started=$(date +%s)

for tool in cmake node npm; do
  command -v "$tool" >/dev/null || { echo "measure.sh: $tool is needed" >&2; exit 1; }
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$jobs" --target accuracy_table >/dev/null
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
echo "grid: every $step days from $first to $last, the selected date at ${hour}:00 local time, local days at the zone offsets 0, +5.5, +10, -5 in turn"
echo

echo "reference checked on published times:"
node "$here/sanity.js" | sed 's/^/  /'
echo

"$table" "$first" "$last" "$step" "$hour" >"$work/engine.tsv"

# The reference is the slow side: split the rows among JOBS processes and join them in order.
rows=$(($(wc -l <"$work/engine.tsv") - 1))
per=$(((rows + jobs - 1) / jobs))
tail -n +2 "$work/engine.tsv" | split -l "$per" -d -a 2 - "$work/part."
pids=()
for part in "$work"/part.*; do
  { head -n 1 "$work/engine.tsv"; cat "$part"; } >"$part.tsv"
  node "$here/reference.js" "$part.tsv" "$hour" >"$part.ref" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
{
  head -n 1 "$work/engine.tsv"
  for part in "$work"/part.??; do tail -n +2 "$part.ref"; done
} >"$work/reference.tsv"

node "$here/compare.js" "$work/engine.tsv" "$work/reference.tsv"

if [ -n "${KEEP:-}" ]; then
  mkdir -p "$KEEP"
  cp "$work/engine.tsv" "$work/reference.tsv" "$KEEP/"
  echo
  echo "tables kept in $KEEP"
fi
echo
echo "took $(($(date +%s) - started)) s"
