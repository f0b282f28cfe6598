#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Whether two builds show the same: runs bench_daychange --dump-shown of each (a spread of days,
# places and zones reached by the user's changes; the six times, percentage, distance, picture
# slot and fish-day marks after every step) with the clock stopped at a few times of day, since
# the distance follows the time of day at which a date is picked, and compares the outputs byte
# for byte.
# usage: bench/daychange/compare_shown.sh BUILD_A BUILD_B   (build folders with bench_daychange)
# Needs faketime.
set -euo pipefail
a=$(readlink -f "$1")/bench/daychange/bench_daychange
b=$(readlink -f "$2")/bench/daychange/bench_daychange
command -v faketime >/dev/null || { echo "compare_shown.sh: faketime is needed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for clock in "2027-01-03 10:17:41" "2027-01-03 00:00:30" "2027-01-03 23:59:59"; do
  for side in a b; do
    program=$a
    [ "$side" = b ] && program=$b
    TZ=UTC0 FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "@$clock i0,0" "$program" --dump-shown >"$work/$side" 2>/dev/null
  done
  lines=$(wc -l <"$work/a")
  if cmp -s "$work/a" "$work/b"; then
    echo "clock at $clock: $lines steps, the same bytes"
  else
    echo "clock at $clock: $(diff "$work/a" "$work/b" | grep -c '^<') of $lines steps differ, first:"
    diff "$work/a" "$work/b" | head -4
    status=1
  fi
done
exit $status
