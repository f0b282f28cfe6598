#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures Nightglow beside a bare Qt window of the same size and style, in one run, on a private
# X display with a window manager and a notification area (openbox, tint2) and a session bus, as
# on a desktop:
#   start-up  process start to the window mapped, and to its first whole frame on the X server
#             (startwatch: MapNotify and DAMAGE of the window); peak memory (VmHWM) a few seconds
#             after the frame, threads, CPU time (schedstat) and the image plugins loaded.
#             PAIRS pairs, the bare window and Nightglow one after the other; medians, and the
#             median of the pairs' ratios.
#   idle      CPU time (schedstat, all threads) and context switches per second (all threads,
#             voluntary and involuntary) over IDLE seconds, shown and then hidden (Nightglow: its
#             Hide button; the bare window: unmapped).
# usage: bench/startup/compare.sh <program> <bare window> <startwatch>
# Environment: PAIRS (default 15), IDLE (seconds, default 60), SETTLE (seconds after the start
# before the shown idle period, default 12: the start-up's own timers are over)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
program=$(readlink -f "${1:?program}")
bare=$(readlink -f "${2:?bare window}")
watch=$(readlink -f "${3:?startwatch}")
pairs=${PAIRS:-15}
idle=${IDLE:-60}
settle=${SETTLE:-12}
for p in "$program" "$bare" "$watch"; do
  [ -x "$p" ] || { echo "no program $p" >&2; exit 1; }
done

# A session bus of its own, as a desktop session has one (the tray and accessibility ask it).
if [ -z "${NIGHTGLOW_BENCH_BUS:-}" ]; then
  exec env NIGHTGLOW_BENCH_BUS=1 dbus-run-session -- "$0" "$@"
fi
bus=$DBUS_SESSION_BUS_ADDRESS
# shellcheck source=../../packaging/xsession.sh
. "$top/packaging/xsession.sh"
. "$top/bench/idlecost.sh"

work=$(mktemp -d)
runtime=
pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  xsession_stop
  rm -rf "$work" "$runtime"
}
trap finish EXIT
unset QT_QPA_PLATFORM
xsession_start "$work/x"
export DBUS_SESSION_BUS_ADDRESS=$bus
# A desktop session's runtime folder is a tmpfs (/run/user/<uid>), and the single-instance lock
# lives there: the session helper's folder on this disk would make the lock's sync a disk write.
runtime=$(mktemp -d /dev/shm/nightglow-bench.XXXXXX)
export XDG_RUNTIME_DIR=$runtime

# The folder both start in; Nightglow with a settings file (Stockholm), so no message comes first.
mkdir "$work/run"
printf '30\r\n199\r\n1\r\n13\r\n0\r\n0\r\n0\r\n33\r\n7\r\n1\r\n0\r\n0\r\n' >"$work/run/mfpref.ini"
cd "$work/run"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start of each, bare first; a line "mapped frame peak threads cpu plugins" per program.
one_pair() {
  "$watch" -w 4 "$bare" >>"$work/bare.starts"
  sleep 0.3
  "$watch" -w 4 "$program" >>"$work/nightglow.starts"
  sleep 0.3
}
"$watch" -w 0.5 "$bare" >/dev/null # caches warm for both
"$watch" -w 0.5 "$program" >/dev/null
: >"$work/bare.starts"
: >"$work/nightglow.starts"
for ((i = 0; i < pairs; i++)); do one_pair; done

column() { cut -d' ' -f"$2" "$work/$1.starts"; }
pair_ratio() { paste -d' ' <(column nightglow "$1") <(column bare "$1") | awk '{ printf "%.3f\n", $1 / $2 }' | median; }
row() { # label, field
  printf '  %-30s %10s %10s %8s\n' "$1" "$(column nightglow "$2" | median)" "$(column bare "$2" | median)" \
    "$(printf '%.2f' "$(pair_ratio "$2")")"
}
echo "Nightglow: $program"
echo "bare:      $bare"
echo "start-up, medians of $pairs interleaved pairs (ratio: median of the pairs' ratios)"
printf '  %-30s %10s %10s %8s\n' "" "Nightglow" "bare Qt" "ratio"
row "process start to mapped, ms" 1
row "process start to first frame, ms" 2
row "peak resident memory, kB" 3
row "threads" 4
row "CPU to first frame + 4 s, ms" 5
echo "  image plugins loaded: Nightglow $(column nightglow 6 | sort -u | tr '\n' ' ')/ bare $(column bare 6 | sort -u | tr '\n' ' ')"

measure_idle() { idle_cost "$1" "$idle" "$work"; } # pid

idle_run() { # name, program, title, how to hide (button | unmap)
  local name=$1 prog=$2 title=$3 hide=$4 id=
  "$prog" >"$work/$name.log" 2>&1 &
  pid=$!
  for _ in $(seq 500); do
    id=$(xsession_windows "$title" | head -1)
    [ -n "$id" ] && break
    sleep 0.02
  done
  [ -n "$id" ] || { echo "$name: no window"; exit 1; }
  xdotool mousemove 1275 5 # the pointer away from the window
  sleep "$settle"
  measure_idle "$pid" >"$work/$name.shown"
  if [ "$hide" = button ]; then
    xdotool mousemove --window "$id" 708 29 sleep 0.2 click 1 mousemove 1275 5 # the Hide picture button
  else
    xdotool windowunmap "$id"
  fi
  sleep 3
  [ -z "$(xsession_windows "$title")" ] || { echo "$name: the window is still visible after hiding it"; exit 1; }
  measure_idle "$pid" >"$work/$name.hidden"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}
idle_run nightglow "$program" '^Nightglow 3\.2$' button
idle_run bare "$bare" '^Bare Qt window$' unmap

read -r n_cpu_s n_sw_s <"$work/nightglow.shown"
read -r b_cpu_s b_sw_s <"$work/bare.shown"
read -r n_cpu_h n_sw_h <"$work/nightglow.hidden"
read -r b_cpu_h b_sw_h <"$work/bare.hidden"
echo "idle, over ${idle} s each, ${settle} s after the start"
printf '  %-30s %10s %10s\n' "" "Nightglow" "bare Qt"
printf '  %-30s %10s %10s\n' "CPU shown, ms per minute" "$n_cpu_s" "$b_cpu_s"
printf '  %-30s %10s %10s\n' "context switches shown, /s" "$n_sw_s" "$b_sw_s"
printf '  %-30s %10s %10s\n' "CPU hidden, ms per minute" "$n_cpu_h" "$b_cpu_h"
printf '  %-30s %10s %10s\n' "context switches hidden, /s" "$n_sw_h" "$b_sw_h"
