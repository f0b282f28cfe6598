#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as a screen reader meets it: on a private X display and session bus with the
# accessibility bus running, atspi_names.py reads the names of its lists, calendar and picture
# buttons, and the calendar's description of the selected day, over AT-SPI.
# usage: run_atspi.sh <program>
set -uo pipefail
program=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb xprop openbox dbus-run-session "$launcher"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit 77; }

# A session bus of its own, which the accessibility bus registers on.
if [ -z "${NIGHTGLOW_ATSPI_BUS:-}" ]; then
    exec env NIGHTGLOW_ATSPI_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER QT_SCALE_FACTOR

wait_for() {
    local tenths=$1; shift
    local i
    for ((i = 0; i < tenths; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# A free display number, chosen by the server itself; a server that lost its number to another
# starting at the same moment is started again.
xvfb_up() { kill -0 "$xvfb_pid" 2>/dev/null && xprop -display ":$(head -n1 "$work/display")" -root >/dev/null 2>&1; }
for attempt in 1 2 3; do
    : >"$work/display"
    exec 3> "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp </dev/null >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    wait_for 300 test -s "$work/display" && wait_for 50 xvfb_up && break
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
done
pids+=($xvfb_pid)
xvfb_up || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
openbox </dev/null >"$work/openbox.log" 2>&1 &
pids+=($!)
"$launcher" --launch-immediately </dev/null >"$work/atspi.log" 2>&1 &
pids+=($!)
sleep 1

mkdir "$work/run"
cd "$work/run"
# A settings file, so that no message comes first; the calendar shows today.
printf '59\r\n181\r\n1\r\n13\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n' >mfpref.ini
LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" </dev/null >"$work/program.log" 2>&1 &
pids+=($!)
sleep 3
# Today in the long form of the C locale the program runs in ("Monday, 21 December 2026").
today=$(LC_ALL=C date '+%A, %-d %B %Y')
/usr/bin/python3 "$here/atspi_names.py" "$today" || { cat "$work/program.log"; exit 1; }
echo "PASS"
