#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the installed program beside a bare Qt window of the same size, in the same run, on a
# private X display with a window manager and a notification area (openbox, tint2):
#   start-up   launch to the first frame of the whole window flushed to the screen (Qt's own
#              painting log), and launch to the window being mapped; median of STARTS starts
#   memory     resident set and proportional set size five seconds after the start
#   idle CPU   CPU time per minute and thread wake-ups per second over IDLE_SECONDS, with the
#              window shown, then hidden (Nightglow: its Hide button; the bare window: unmapped)
# Usage: bench/installed/measure.sh [program [bare program]]
#   defaults: /usr/bin/nightglow (the installed .deb) and build/bench/installed/bare_window
# Environment: STARTS (default 5), IDLE_SECONDS (default 30)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
program=${1:-/usr/bin/nightglow}
bare=${2:-$top/build/bench/installed/bare_window}
starts=${STARTS:-5}
idle=${IDLE_SECONDS:-30}
title=${NIGHTGLOW_TITLE:-'^Nightglow 3\.2$'} # for trying the script on another program
hide=${NIGHTGLOW_HIDE:-button}
# shellcheck source=../../packaging/xsession.sh
. "$top/packaging/xsession.sh"
for p in "$program" "$bare"; do
  [ -x "$p" ] || { echo "no program $p (install the .deb, build the bare window)" >&2; exit 1; }
done

work=$(mktemp -d)
pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  xsession_stop
  rm -rf "$work"
}
trap finish EXIT
xsession_start "$work/x"
hz=$(getconf CLK_TCK)

now() { printf '%s' "$EPOCHREALTIME"; }
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f\n", (b - a) * 1000 }'; }

# A folder to start in: Nightglow with a settings file (Stockholm), so no message box comes first.
prepare_folder() {
  rm -rf "$work/run"
  mkdir "$work/run"
  printf '30\r\n199\r\n1\r\n13\r\n0\r\n0\r\n0\r\n33\r\n7\r\n1\r\n0\r\n0\r\n' >"$work/run/mfpref.ini"
}

launch() { # program, log, extra environment...
  local prog=$1 log=$2
  shift 2
  prepare_folder
  (cd "$work/run" && exec env "$@" "$prog") >"$log" 2>&1 &
  pid=$!
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

wait_window() { # title; prints the window id
  local id
  for _ in $(seq 3000); do
    id=$(xsession_windows "$1" | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.01
  done
  return 1
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.0f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start: the first full-window flush in Qt's painting log is the first paint.
measure_start() { # name, program, title
  local name=$1 prog=$2 title=$3 t0 t_map flush
  t0=$(now)
  launch "$prog" "$work/$name.start.log" QT_LOGGING_RULES=qt.widgets.painting=true \
    QT_MESSAGE_PATTERN='%{time yyyy-MM-dd HH:mm:ss.zzz}|%{message}'
  wait_window "$title" >/dev/null || { echo "$name: no window"; cat "$work/$name.start.log"; exit 1; }
  t_map=$(now)
  for _ in $(seq 500); do
    flush=$(grep -m1 'Flushing QRegion(0,0 800x480)' "$work/$name.start.log" | cut -d'|' -f1 || true)
    [ -n "$flush" ] && break
    sleep 0.01
  done
  stop
  [ -n "$flush" ] || { echo "$name: no full-window flush in the painting log"; exit 1; }
  ms_between "$t0" "$(date -d "$flush" +%s.%N)" >>"$work/$name.paint"
  ms_between "$t0" "$t_map" >>"$work/$name.map"
  sleep 0.5
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'; }

# CPU ms per minute and wake-ups per second over the idle period.
measure_idle() { # pid; prints "cpu_ms_per_min wakeups_per_s"
  local c0 s0 c1 s1
  c0=$(cpu_ticks "$1")
  s0=$(switches "$1")
  sleep "$idle"
  c1=$(cpu_ticks "$1")
  s1=$(switches "$1")
  awk -v c="$((c1 - c0))" -v s="$((s1 - s0))" -v hz="$hz" -v t="$idle" \
    'BEGIN { printf "%.1f %.1f\n", c * 1000 / hz * 60 / t, s / t }'
}

measure_running() { # name, program, title, how to hide (button | unmap)
  local name=$1 prog=$2 title=$3 hide=$4 id
  launch "$prog" "$work/$name.run.log"
  id=$(wait_window "$title") || { echo "$name: no window"; exit 1; }
  sleep 5
  awk '/^VmRSS/ { printf "%.1f ", $2 / 1024 }' "/proc/$pid/status" >"$work/$name.mem"
  awk '/^Pss:/ { printf "%.1f\n", $2 / 1024 }' "/proc/$pid/smaps_rollup" >>"$work/$name.mem"
  measure_idle "$pid" >"$work/$name.shown"
  if [ "$hide" = button ]; then
    xdotool mousemove --window "$id" 708 29 sleep 0.2 click 1 # the Hide picture button
  else
    xdotool windowunmap "$id"
  fi
  sleep 2
  if [ -n "$(xsession_windows "$title")" ]; then
    echo "$name: the window is still visible after hiding it"
    exit 1
  fi
  measure_idle "$pid" >"$work/$name.hidden"
  stop
}

echo "measuring $program beside $bare: $starts starts, ${idle}s idle shown and hidden each"
# Starts alternate, so that neither program gains from warm caches or a quieter machine.
for _ in $(seq "$starts"); do
  measure_start nightglow "$program" "$title"
  measure_start bare "$bare" '^Bare Qt window$'
done
measure_running nightglow "$program" "$title" "$hide"
measure_running bare "$bare" '^Bare Qt window$' unmap

row() { # label, nightglow value, bare value
  awk -v l="$1" -v a="$2" -v b="$3" 'BEGIN {
    r = (b + 0 > 0) ? sprintf("%.2f", a / b) : "-"
    printf "  %-34s %12s %12s %8s\n", l, a, b, r }'
}
range() { sort -n "$1" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }
read -r n_rss n_pss <"$work/nightglow.mem"
read -r b_rss b_pss <"$work/bare.mem"
read -r n_cpu_s n_wake_s <"$work/nightglow.shown"
read -r b_cpu_s b_wake_s <"$work/bare.shown"
read -r n_cpu_h n_wake_h <"$work/nightglow.hidden"
read -r b_cpu_h b_wake_h <"$work/bare.hidden"
echo
printf '  %-34s %12s %12s %8s\n' "" "Nightglow" "bare Qt" "ratio"
row "start-up to first paint, ms" "$(median <"$work/nightglow.paint")" "$(median <"$work/bare.paint")"
printf '  %-34s %12s %12s\n' "  (range of $starts starts)" "$(range "$work/nightglow.paint")" "$(range "$work/bare.paint")"
row "start-up to window mapped, ms" "$(median <"$work/nightglow.map")" "$(median <"$work/bare.map")"
row "resident memory, MB" "$n_rss" "$b_rss"
row "proportional set size, MB" "$n_pss" "$b_pss"
row "idle CPU shown, ms per minute" "$n_cpu_s" "$b_cpu_s"
row "wake-ups shown, per second" "$n_wake_s" "$b_wake_s"
row "idle CPU hidden, ms per minute" "$n_cpu_h" "$b_cpu_h"
row "wake-ups hidden, per second" "$n_wake_h" "$b_wake_h"
