#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU time and wake-ups of the window in the states around a hide that has nowhere to go yet, in one
# run, on a private X display with openbox, tint2 and a session bus (packaging/xsession.sh):
#   waiting    started hidden with a panel that has no notification area: the window waits for one
#              (it watches for the tray and asks for it a few times a second)
#   minimized  the same after the wait: minimized to a taskbar entry, watching only
#   hidden     started hidden with a notification area: hidden in it
#   shown      an ordinary start, the window shown, for the scale
# CPU from /proc/<pid>/task/*/schedstat, context switches from voluntary and nonvoluntary
# ctxt_switches of every thread, both over SECONDS (default 20) in each state.
# usage: bench/trayidle/measure.sh [program]   (default: build/app/nightglow)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
. "$top/bench/idlecost.sh"
program=$(readlink -f "${1:-$top/build/app/nightglow}")
seconds=${SECONDS_EACH:-20}
[ -x "$program" ] || { echo "no program $program" >&2; exit 1; }

if [ -z "${NIGHTGLOW_BENCH_BUS:-}" ]; then
  exec env NIGHTGLOW_BENCH_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
# shellcheck source=../../packaging/xsession.sh
. "$top/packaging/xsession.sh"
trap 'xsession_stop; rm -rf "$work"' EXIT
# The session bus of dbus-run-session stays: the panels' notification area is looked for on it too.
xsession_start "$work" --no-panel --keep-bus || { echo "no X session" >&2; exit 1; }

panel() { # items: "T" taskbar only, "TS" with a notification area
  printf 'panel_items = %s\npanel_size = 100%% 30\npanel_position = bottom center horizontal\nsystray_icon_size = 24\n' "$1" >"$work/tint2-$1.rc"
  xsession_panel "$work/tint2-$1.rc" || exit 1
  panel_pid=$xs_panel_pid
}

# "CPU ms per minute, switches per second" over $seconds.
measure() { idle_cost "$1" "$seconds" "$work"; }
run() { # line 11
  mkdir -p "$work/run$1"
  printf '59\r\n181\r\n0\r\n12\r\n0\r\n0\r\n0\r\n00\r\n00\r\n0\r\n%s\r\n0\r\n' "$1" >"$work/run$1/mfpref.ini"
  (cd "$work/run$1" && exec "$program" >/dev/null 2>&1) &
  app=$!
  xsession_own "$app"
}
stop() { kill "$app"; wait "$app" 2>/dev/null || true; }

panel T
run 1
sleep 5 # past the first tick and the animation; the wait has 25 s left
measure "$app" >"$work/waiting"
sleep $((30 - 5 - seconds + 5)) # the wait (from the first tick, 1 s after the start) is over
iconic=
for id in $(xdotool search --name '^Nightglow 3\.2$'); do
  xprop -id "$id" WM_STATE | grep -q Iconic && iconic=$id
done
[ -n "$iconic" ] || { echo "the window did not minimize at the end of the wait" >&2; exit 1; }
measure "$app" >"$work/minimized"
stop
kill "$panel_pid"; wait "$panel_pid" 2>/dev/null || true

panel TS
run 1
sleep 5
measure "$app" >"$work/hidden"
stop
rm -rf "$work/run1"
run 0
sleep 12 # the start-up's own timers are over
measure "$app" >"$work/shown"
stop

echo "idle over ${seconds} s in each state (one run; CPU ms per minute, context switches per second, all threads)"
printf '  %-40s %10s %10s\n' "" "CPU" "switches"
for state in waiting minimized hidden shown; do
  read -r cpu sw <"$work/$state"
  case $state in
  waiting) what="waiting for a notification area" ;;
  minimized) what="minimized for want of one" ;;
  hidden) what="hidden in a notification area" ;;
  shown) what="shown" ;;
  esac
  printf '  %-40s %10s %10s\n' "$what" "$cpu" "$sw"
done
