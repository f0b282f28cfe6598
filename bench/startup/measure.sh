#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures, on a private X display with openbox and tint2:
#   - the time from process start to the first painted window, for the program's window and for
#     a bare Qt window (median of several runs each, alternating), and their ratio;
#   - the peak memory (VmHWM) of both;
#   - the CPU time the real program uses over a stretch while shown and idle, and while hidden in
#     the notification area, as a share of one core.
# usage: bench/startup/measure.sh <build folder> [runs=7] [idle seconds=60]
set -uo pipefail
build=$(readlink -f "${1:?build folder}")
runs=${2:-7}
idle=${3:-60}
probe="$build/bench/startup/bench_first_paint"
program="$build/app/nightglow"
[ -x "$probe" ] && [ -x "$program" ] || { echo "build bench_first_paint and nightglow first"; exit 1; }

top=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../packaging/xsession.sh
. "$top/packaging/xsession.sh"

work=$(mktemp -d)
pids=() # the programs measured, ended before the session
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
    xsession_stop
    rm -rf "$work"
}
trap cleanup EXIT
unset QT_QPA_PLATFORM
xsession_start "$work/x" || exit 1

# A settings file, so that no message waits for an answer.
cd "$work"
printf '59\r\n181\r\n1\r\n13\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n' >mfpref.ini

# One start: prints "<ms to first paint> <peak kB> <ms to main> <ms to application> <ms to window built>".
one_start() {
    local start painted pid peak
    start=$(date +%s%N)
    "$probe" "$1" 2 >"$work/probe.out" 2>/dev/null &
    pid=$!
    for _ in $(seq 200); do grep -q painted "$work/probe.out" 2>/dev/null && break; sleep 0.02; done
    sleep 1
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    wait "$pid"
    painted=$(awk '/painted/ {print $2}' "$work/probe.out")
    local entered app built
    entered=$(awk '/entered/ {print $2}' "$work/probe.out")
    app=$(awk '/application/ {print $2}' "$work/probe.out")
    built=$(awk '/built/ {print $2}' "$work/probe.out")
    echo "$(((painted - start) / 1000000)) ${peak:-0} $(((entered - start) / 1000000)) $(((app - start) / 1000000)) $(((built - start) / 1000000))"
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

: >"$work/nightglow.txt"
: >"$work/bare.txt"
one_start bare >/dev/null # warm the caches of both
one_start nightglow >/dev/null
for ((i = 0; i < runs; i++)); do
    one_start bare >>"$work/bare.txt"
    one_start nightglow >>"$work/nightglow.txt"
done
bare_ms=$(cut -d' ' -f1 "$work/bare.txt" | median)
night_ms=$(cut -d' ' -f1 "$work/nightglow.txt" | median)
bare_kb=$(cut -d' ' -f2 "$work/bare.txt" | median)
night_kb=$(cut -d' ' -f2 "$work/nightglow.txt" | median)
echo "first paint, median of $runs: nightglow ${night_ms} ms, bare Qt window ${bare_ms} ms," \
     "ratio $(awk -v a="$night_ms" -v b="$bare_ms" 'BEGIN {printf "%.2f", a / b}')"
echo "peak memory (VmHWM), median: nightglow ${night_kb} kB, bare Qt window ${bare_kb} kB"
for f in nightglow bare; do
    echo "  $f, median ms from process start: main $(cut -d' ' -f3 "$work/$f.txt" | median)," \
         "application $(cut -d' ' -f4 "$work/$f.txt" | median), window built $(cut -d' ' -f5 "$work/$f.txt" | median)," \
         "first paint $(cut -d' ' -f1 "$work/$f.txt" | median)"
done

# CPU ticks (user + system) used by a process so far.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
cpu_share() { # pid seconds -> percent of one core
    local before after
    before=$(ticks "$1")
    sleep "$2"
    after=$(ticks "$1")
    awk -v d=$((after - before)) -v hz="$hz" -v s="$2" 'BEGIN {printf "%.3f", 100 * d / hz / s}'
}

"$program" </dev/null >/dev/null 2>&1 &
app=$!
pids+=($app)
sleep 6 # start-up, second phase and the animation are over
echo "idle CPU while shown, over ${idle} s: $(cpu_share "$app" "$idle") % of one core"
win=$(xdotool search --onlyvisible --name '^Nightglow 3\.2$' | while read -r id; do
    xwininfo -id "$id" | grep -q 'Width: 800' && echo "$id"; done | head -n1)
xdotool mousemove --window "$win" 705 28 click 1 # Hide
sleep 3
echo "idle CPU while hidden in the notification area, over ${idle} s: $(cpu_share "$app" "$idle") % of one core"

"$probe" bare $((idle + 5)) >/dev/null 2>&1 &
bare=$!
pids+=($bare)
sleep 3
echo "idle CPU of the bare Qt window, over ${idle} s: $(cpu_share "$bare" "$idle") % of one core"
