#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's day changes (bench_daychange) of two builds measured in one run: ROUNDS rounds,
# each running both programs once in turn, then the median of each benchmark's median over the
# rounds, and the load.
# usage: bench/daychange/compare.sh BEFORE_BUILD AFTER_BUILD
# Environment: ROUNDS (9), MIN_TIME seconds per repetition (0.05).
set -euo pipefail
before=$(readlink -f "$1")/bench/daychange/bench_daychange
after=$(readlink -f "$2")/bench/daychange/bench_daychange
rounds=${ROUNDS:-9}
min_time=${MIN_TIME:-0.05} # seconds per repetition
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; ++r)); do
  for side in before after; do
    program=$before
    [ "$side" = after ] && program=$after
    "$program" --benchmark_min_time="$min_time" --benchmark_format=csv 2>/dev/null |
      awk -F, -v side="$side" '$1 ~ /_median"$/ { gsub(/"/, "", $1); sub(/(\/repeats:[0-9]+)?_median$/, "", $1); print side, $1, $3, $5 }' >>"$work/all"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median over $rounds rounds of each run's median, microseconds"
python3 - "$work/all" <<'PY'
import statistics, sys
scale = {"ns": 0.001, "us": 1.0, "ms": 1000.0, "s": 1e6}
runs = {}
for line in open(sys.argv[1]):
    side, name, real, unit = line.split()
    runs.setdefault(name, {}).setdefault(side, []).append(float(real) * scale[unit])
print(f"  {'benchmark':28s} {'before':>10s} {'after':>10s} {'after/before':>13s}")
for name, sides in runs.items():
    b = statistics.median(sides["before"]); a = statistics.median(sides["after"])
    print(f"  {name:28s} {b:10.1f} {a:10.1f} {a / b:13.2f}")
PY
