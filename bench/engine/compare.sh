#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The app's day (bench_engine's BM_AppDay: the figures the calendar computes for the window)
# beside the same figures from libnova and astronomy-engine, and optionally from a second
# build of this program, measured in one run: ROUNDS rounds, each running every program once
# in turn, then the median of each over the rounds, the ratios to the app's day, and the load.
# usage: bench/engine/compare.sh BUILD [BEFORE_BUILD]   (build folders with bench_engine;
# bench_engine_libnova is built where libnova-dev is installed; astronomy-engine comes from
# bench/accuracy's node_modules: npm ci there). Environment: ROUNDS (15).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(readlink -f "$1")
before=${2:+$(readlink -f "$2")}
rounds=${ROUNDS:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One figure: the mean microseconds per day of one benchmark run.
bench() { # program filter
  "$1" --benchmark_filter="$2" --benchmark_min_time=0.3 --benchmark_format=csv 2>/dev/null |
    awk -F, -v want="\"$2\"" '$1 == want { f = $5 == "ns" ? 0.001 : $5 == "ms" ? 1000 : 1; print $3 * f }' 
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; ++r)); do
  echo "app_day $(bench "$build/bench/engine/bench_engine" BM_AppDay)" >>"$work/all"
  echo "app_day_every_hour $(bench "$build/bench/engine/bench_engine" BM_AppDayEveryHour)" >>"$work/all"
  if [ -n "$before" ]; then
    echo "before_app_day $(bench "$before/bench/engine/bench_engine" BM_AppDay)" >>"$work/all"
  fi
  if [ -x "$build/bench/engine/bench_engine_libnova" ]; then
    echo "libnova $(bench "$build/bench/engine/bench_engine_libnova" BM_LibnovaAppDay)" >>"$work/all"
    echo "libnova_dip_rule $(bench "$build/bench/engine/bench_engine_libnova" BM_LibnovaAppDayDipRule)" >>"$work/all"
  fi
  if [ -f "$here/../accuracy/node_modules/astronomy-engine/package.json" ]; then
    node "$here/astronomy_day.js" 3 40 | sed 's/^astronomy-engine dip rule /astronomy_engine_dip_rule /; s/^astronomy-engine /astronomy_engine /' >>"$work/all"
  fi
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median microseconds per day over $rounds rounds (ratio: that figure over the app's day)"
python3 - "$work/all" <<'PY'
import statistics, sys
figures = {}
for line in open(sys.argv[1]):
    name, value = line.split()
    figures.setdefault(name, []).append(float(value))
app = statistics.median(figures["app_day"])
for name, values in figures.items():
    m = statistics.median(values)
    print(f"  {name:28s} {m:10.1f} us  {m / app:7.2f}x")
PY
