#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures Nightglow beside a bare Qt window of the same size and style, in one run, on a private
# X display with a window manager and a notification area (openbox, tint2) and a session bus, as
# on a desktop. More builds of Nightglow may follow the first, to be compared in the same run.
#   start-up  process start to the window mapped, and to its first whole frame on the X server
#             (startwatch: MapNotify and DAMAGE of the window); a few seconds after the frame the
#             memory the process holds for itself (smaps_rollup: private dirty, and the unique set
#             USS = private clean + private dirty), threads, CPU time (schedstat) and the image
#             plugins loaded. PAIRS rounds, each the bare window and then every program (another
#             one first each round); medians, and the median of the rounds' ratios to the bare
#             window (and to the first program).
#   idle      CPU time (schedstat, all threads) and context switches per second (all threads,
#             voluntary and involuntary) over IDLE seconds, shown and then hidden (Nightglow: its
#             Hide button, into the notification area; the bare window: unmapped).
#   memory    private dirty and USS after the hidden period (a minute in the tray at IDLE=60), and
#             again after the kernel's reclaim of the process (pageout: process_madvise with
#             MADV_PAGEOUT over every mapping, what the kernel does to it under memory pressure).
#   tray      private dirty and USS after TRAY seconds hidden (Nightglow in the notification area,
#             the bare window unmapped), in TRAY_ROUNDS rounds that sit hidden side by side: one
#             after the other each is started, left TRAY_SETTLE seconds, and hidden, then each is
#             read TRAY seconds after its own hide. Medians, and the median of the rounds' ratios.
#             (Memory at rest does not depend on what else idles beside it; the rounds' start-ups
#             do not overlap.)
# usage: bench/startup/compare.sh <program> <bare window> <startwatch> [<program>...]
#   a program may be given as label=path; its label is otherwise its folder's name
# Environment: PAIRS (default 15), IDLE (seconds, default 60; 0: no idle periods), SETTLE (seconds
# after the start before the shown idle period, default 12: the start-up's own timers are over),
# SCALE (1 or 2, default 1: at 2 every program runs with QT_SCALE_FACTOR=2 on a larger screen),
# TRAY (seconds, default 60), TRAY_ROUNDS (default 5; 0: none), TRAY_SETTLE (seconds, default 5:
# the start-up's animation is over).
# The programs' files are synced to disk first: pages of a file just written (a fresh build) are
# dirty in the page cache and count as the private dirty memory of the process that maps them.
set -euo pipefail
# A session bus of its own, as a desktop session has one (the tray and accessibility ask it).
if [ -z "${NIGHTGLOW_BENCH_BUS:-}" ]; then
  exec env NIGHTGLOW_BENCH_BUS=1 dbus-run-session -- "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
first=${1:?program}
bare=$(readlink -f "${2:?bare window}")
watch=$(readlink -f "${3:?startwatch}")
shift 3
pageout=$(dirname "$watch")/pageout
pairs=${PAIRS:-15}
idle=${IDLE:-60}
settle=${SETTLE:-12}
scale=${SCALE:-1}
labels=()
programs=()
for entry in "$first" "$@"; do
  if [[ $entry == *=* ]]; then
    labels+=("${entry%%=*}")
    programs+=("$(readlink -f "${entry#*=}")")
  else
    programs+=("$(readlink -f "$entry")")
    labels+=("$(basename "$(dirname "${programs[-1]}")")")
  fi
done
for p in "${programs[@]}" "$bare" "$watch" "$pageout"; do
  [ -x "$p" ] || { echo "no program $p" >&2; exit 1; }
done
sync
case $scale in
1) screen=1280x800 ;;
2) screen=1920x1200 ;;
*) echo "SCALE is 1 or 2" >&2; exit 2 ;;
esac
width=$((800 * scale))
height=$((480 * scale))

bus=$DBUS_SESSION_BUS_ADDRESS
# shellcheck source=../../packaging/xsession.sh
. "$top/packaging/xsession.sh"
. "$top/bench/idlecost.sh"

work=$(mktemp -d)
runtime=
pid=
tray_pids=()
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  local p
  for p in "${tray_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  xsession_stop
  rm -rf "$work" "$runtime"
}
trap finish EXIT
unset QT_QPA_PLATFORM
xsession_start "$work/x" --screen "$screen"
[ "$scale" = 1 ] || export QT_SCALE_FACTOR=$scale
export DBUS_SESSION_BUS_ADDRESS=$bus
# A desktop session's runtime folder is a tmpfs (/run/user/<uid>), and the single-instance lock
# lives there: the session helper's folder on this disk would make the lock's sync a disk write.
runtime=$(mktemp -d /dev/shm/nightglow-bench.XXXXXX)
export XDG_RUNTIME_DIR=$runtime

# The folder both start in; Nightglow with a settings file (Stockholm), so no message comes first.
mkdir "$work/run"
printf '30\r\n199\r\n1\r\n13\r\n0\r\n0\r\n0\r\n33\r\n7\r\n1\r\n0\r\n0\r\n' >"$work/run/mfpref.ini"
cd "$work/run"

# "private dirty kB, USS kB" of a process, from its summed memory map.
memory() { awk '/^Private_Dirty:/ { d = $2 } /^Private_Clean:/ { c = $2 } END { print d, d + c }' "/proc/$1/smaps_rollup"; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start of each, bare first; per program a line "mapped frame dirty uss threads cpu plugins".
# The programs take turns at coming first: the one after another Nightglow starts while the
# display and the panel still deal with the last one's window and tray icon going.
count=${#programs[@]}
one_round() { # round
  local i k
  "$watch" -s "${width}x$height" -w 4 "$bare" >>"$work/bare.starts"
  sleep 0.5
  for ((k = 0; k < count; k++)); do
    i=$(((k + $1) % count))
    "$watch" -s "${width}x$height" -w 4 "${programs[i]}" >>"$work/p$i.starts"
    sleep 0.5
  done
}
"$watch" -s "${width}x$height" -w 0.5 "$bare" >/dev/null # caches warm for all
: >"$work/bare.starts"
for ((i = 0; i < count; i++)); do
  "$watch" -s "${width}x$height" -w 0.5 "${programs[i]}" >/dev/null
  : >"$work/p$i.starts"
done
for ((r = 0; r < pairs; r++)); do one_round "$r"; done

column() { cut -d' ' -f"$2" "$work/$1.starts"; }
ratio() { paste -d' ' <(column "$1" "$3") <(column "$2" "$3") | awk '{ printf "%.3f\n", $1 / $2 }' | median; }
row() { # label, field, what: median | bare (ratio to the bare window) | first (ratio to the first program)
  local line i
  line=$(printf '  %-34s' "$1")
  if [ "$3" = median ]; then
    line+=$(printf ' %10s' "$(column bare "$2" | median)")
    for ((i = 0; i < count; i++)); do line+=$(printf ' %10s' "$(column "p$i" "$2" | median)"); done
  else
    for ((i = 0; i < count; i++)); do
      line+=$(printf ' %10s' "$(printf '%.2f' "$(ratio "p$i" "$([ "$3" = bare ] && echo bare || echo p0)" "$2")")")
    done
  fi
  echo "$line"
}
header() { # first column's heading
  local line i
  line=$(printf '  %-34s' "$1")
  [ "$2" = with_bare ] && line+=$(printf ' %10s' "bare Qt")
  for ((i = 0; i < count; i++)); do line+=$(printf ' %10s' "${labels[i]}"); done
  echo "$line"
}
rows() { # what
  row "process start to mapped, ms" 1 "$1"
  row "process start to first frame, ms" 2 "$1"
  row "private dirty 4 s after, kB" 3 "$1"
  row "USS 4 s after, kB" 4 "$1"
  row "threads" 5 "$1"
  row "CPU to first frame + 4 s, ms" 6 "$1"
}
echo "bare:      $bare"
for ((i = 0; i < count; i++)); do printf '%-10s %s\n' "${labels[i]}:" "${programs[i]}"; done
echo "scale ${scale}x: window ${width}x$height"
echo "start-up, medians of $pairs rounds (each round the bare window, then every program, each round another first)"
header "" with_bare
rows median
echo "  ratio to the bare window (median of the rounds' ratios)"
rows bare
if [ "$count" -gt 1 ]; then
  echo "  ratio to ${labels[0]} (median of the rounds' ratios)"
  rows first
fi
printf '  %-34s' "image plugins loaded"
printf ' %s' "bare: $(column bare 7 | sort -u | tr '\n' ' ')"
for ((i = 0; i < count; i++)); do printf ' %s' "${labels[i]}: $(column "p$i" 7 | sort -u | tr '\n' ' ')"; done
echo

# ---- memory after a while hidden, in rounds side by side ----
tray=${TRAY:-60}
tray_rounds=${TRAY_ROUNDS:-5}
tray_settle=${TRAY_SETTLE:-5}
# One instance: started with a runtime folder and a settings folder of its own (so that no one
# hands over to another through the single-copy lock, which is kept per folder), settled, hidden;
# "pid hide-time" into its file.
tray_start() { # name, program, title, how to hide (button | unmap)
  local name=$1 prog=$2 title=$3 hide=$4 id= ipid own
  own=$(mktemp -d "$runtime/tray.XXXXXX")
  mkdir "$own/run"
  cp "$work/run/mfpref.ini" "$own/run/"
  XDG_RUNTIME_DIR=$own env -C "$own/run" "$prog" >"$work/$name.log" 2>&1 &
  ipid=$!
  tray_pids+=("$ipid")
  for _ in $(seq 500); do
    id=$(xsession_windows "$title" | head -1)
    [ -n "$id" ] && break
    sleep 0.02
  done
  [ -n "$id" ] || { echo "$name: no window"; exit 1; }
  xdotool mousemove 1275 5
  sleep "$tray_settle"
  if [ "$hide" = button ]; then
    xdotool mousemove --window "$id" $((708 * scale)) $((29 * scale)) sleep 0.2 click 1 mousemove 1275 5
  else
    xdotool windowunmap "$id"
  fi
  sleep 1
  [ -z "$(xsession_windows "$title")" ] || { echo "$name: the window is still visible after hiding it"; exit 1; }
  echo "$ipid $EPOCHSECONDS" >"$work/$name.trayrun"
}
if [ "$tray_rounds" -gt 0 ] && [ "$tray" -gt 0 ]; then
  : >"$work/bare.traymem"
  for ((i = 0; i < count; i++)); do : >"$work/p$i.traymem"; done
  names=()
  for ((r = 0; r < tray_rounds; r++)); do
    tray_start "bare-r$r" "$bare" '^Bare Qt window$' unmap
    names+=("bare-r$r")
    for ((k = 0; k < count; k++)); do
      i=$(((k + r) % count))
      tray_start "p$i-r$r" "${programs[i]}" '^Nightglow 3\.2$' button
      names+=("p$i-r$r")
    done
  done
  for name in "${names[@]}"; do
    read -r ipid hidden <"$work/$name.trayrun"
    left=$((hidden + tray - EPOCHSECONDS))
    [ "$left" -le 0 ] || sleep "$left"
    kill -0 "$ipid" 2>/dev/null || { echo "$name ended while hidden"; exit 1; }
    memory "$ipid" >>"$work/${name%-r*}.traymem"
  done
  for ipid in "${tray_pids[@]}"; do kill "$ipid" 2>/dev/null || true; done
  for ipid in "${tray_pids[@]}"; do wait "$ipid" 2>/dev/null || true; done
  tray_pids=()
  traycol() { cut -d' ' -f"$2" "$work/$1.traymem"; }
  trayratio() { paste -d' ' <(traycol "$1" "$3") <(traycol "$2" "$3") | awk '{ printf "%.3f\n", $1 / $2 }' | median; }
  echo "hidden ${tray} s (Nightglow in the notification area), medians of $tray_rounds rounds"
  header "" with_bare
  for f in 1 2; do
    line=$(printf '  %-34s %10s' "$([ $f = 1 ] && echo 'private dirty hidden, kB' || echo 'USS hidden, kB')" "$(traycol bare $f | median)")
    for ((i = 0; i < count; i++)); do line+=$(printf ' %10s' "$(traycol "p$i" $f | median)"); done
    echo "$line"
  done
  echo "  ratio to the bare window (median of the rounds' ratios)"
  for f in 1 2; do
    line=$(printf '  %-34s' "$([ $f = 1 ] && echo 'private dirty hidden' || echo 'USS hidden')")
    for ((i = 0; i < count; i++)); do line+=$(printf ' %10s' "$(printf '%.2f' "$(trayratio "p$i" bare $f)")"); done
    echo "$line"
  done
fi
[ "$idle" -gt 0 ] || exit 0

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
    # the Hide picture button
    xdotool mousemove --window "$id" $((708 * scale)) $((29 * scale)) sleep 0.2 click 1 mousemove 1275 5
  else
    xdotool windowunmap "$id"
  fi
  sleep 3
  [ -z "$(xsession_windows "$title")" ] || { echo "$name: the window is still visible after hiding it"; exit 1; }
  measure_idle "$pid" >"$work/$name.hidden"
  memory "$pid" >"$work/$name.tray"
  "$pageout" "$pid"
  sleep 1
  memory "$pid" >"$work/$name.reclaimed"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}
idle_run bare "$bare" '^Bare Qt window$' unmap
for ((i = 0; i < count; i++)); do idle_run "p$i" "${programs[i]}" '^Nightglow 3\.2$' button; done

field() { cut -d' ' -f"$2" "$work/$1"; }
idle_row() { # label, file suffix, field, scale to MB
  local line i
  line=$(printf '  %-34s %10s' "$1" "$(field "bare.$2" "$3")")
  for ((i = 0; i < count; i++)); do line+=$(printf ' %10s' "$(field "p$i.$2" "$3")"); done
  echo "$line"
}
echo "idle, over ${idle} s each, ${settle} s after the start; memory after the hidden period, then after reclaim"
header "" with_bare
idle_row "CPU shown, ms per minute" shown 1
idle_row "context switches shown, /s" shown 2
idle_row "CPU hidden, ms per minute" hidden 1
idle_row "context switches hidden, /s" hidden 2
idle_row "private dirty hidden, kB" tray 1
idle_row "USS hidden, kB" tray 2
idle_row "private dirty after reclaim, kB" reclaimed 1
idle_row "USS after reclaim, kB" reclaimed 2
