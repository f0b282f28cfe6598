#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as a screen reader meets it: on a private X display and session bus with the
# accessibility bus running, atspi_names.py reads the names of its lists, calendar and picture
# buttons, and the calendar's description of the selected day, over AT-SPI; then it presses Tab,
# the arrows and Page Up and Down, and checks that each list's selected row and each newly
# selected date become the focused object, with the events a screen reader speaks from; and what
# Orca, where it is installed, says as the focus comes into the calendar.
# usage: run_atspi.sh <program>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=windows.sh
. "$here/windows.sh"
launcher=/usr/libexec/at-spi-bus-launcher
e2e_needs Xvfb xprop xdotool xwininfo openbox dbus-run-session "$launcher"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is not installed"; exit 77; }

# A session bus of its own, which the accessibility bus registers on.
if [ -z "${NIGHTGLOW_ATSPI_BUS:-}" ]; then
    exec env NIGHTGLOW_ATSPI_BUS=1 dbus-run-session -- "$0" "$@"
fi

e2e_setup "$1"
# No panel: nothing here needs one. The accessibility bus registers on the session bus above.
xsession_start "$work" --no-panel --keep-bus || fail "no X session"
"$launcher" --launch-immediately </dev/null >"$work/atspi.log" 2>&1 &
xsession_own $!
# The launcher announces the accessibility bus on the screen's root window.
atspi_bus_up() { xprop -root AT_SPI_BUS | grep -q '= '; }
e2e_scene_more() { echo "the launcher's log:"; cat "$work/atspi.log"; }
wait_until 30 "the accessibility bus did not come up" atspi_bus_up

mkdir "$work/run"
cd "$work/run"
# A settings file, so that no message comes first; the calendar shows today.
printf '59\r\n181\r\n1\r\n13\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n' >mfpref.ini
LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" </dev/null >"$work/program.log" 2>&1 &
app=$!
xsession_own "$app"
wait_until 120 "the window did not appear" has_main_window
# The keys go to the window that has the input focus.
win=$(main_window)
activate "$win"
/usr/bin/python3 "$here/atspi_names.py" "$(date +%F)" || { cat "$work/program.log"; exit 1; }

# What Orca itself says as the focus comes into the calendar: the calendar's name and role
# before the selected date, as it says a list's name before its row. Orca's debug log holds
# every utterance; no speech synthesizer is needed.
# Orca runs once per user: where another one runs (a check beside this one, the user's own), this
# part is left out.
said() { grep -a -o "SPEECH OUTPUT: '[^']*'" "$work/orca.out" 2>/dev/null | sed "s/^SPEECH OUTPUT: //"; }
refused() { grep -q "already running" "$work/orca.log" 2>/dev/null; }
orca_up() { said | grep -q "Screen reader on" || refused; }
if ! command -v orca >/dev/null; then
    say "what Orca speaks: skipped, orca is not installed"
elif pgrep -u "$(id -u)" -x orca >/dev/null; then
    say "what Orca speaks: skipped, another Orca runs for this user"
else
    mkdir -p "$work/orca"
    orca -u "$work/orca" --debug-file="$work/orca.out" </dev/null >"$work/orca.log" 2>&1 &
    xsession_own $!
    e2e_scene_more() { echo "Orca said:"; said | tail -n 20; echo "Orca's log:"; tail -n 5 "$work/orca.log"; }
    wait_until 60 "Orca did not start" orca_up
fi
if [ -f "$work/orca.log" ] && refused; then
    say "what Orca speaks: skipped, another Orca came up for this user"
elif [ -f "$work/orca.log" ]; then
    activate "$win"
    # Out of the calendar (the focus is in it after the keys above) and back into it.
    xdotool key --clearmodifiers shift+Tab
    left_calendar() { said | tail -n 3 | grep -q "push button"; }
    wait_until 30 "Shift+Tab did not leave the calendar for the button before it" left_calendar
    mark=$(said | wc -l)
    xdotool key --clearmodifiers Tab
    entered() { said | tail -n +"$((mark + 1))" | grep -q "$(LC_ALL=C date '+%A, %-d %B %Y')"; }
    wait_until 30 "Orca did not speak the selected date as the focus came into the calendar" entered
    spoken=$(said | tail -n +"$((mark + 1))" | tr '\n' ' ')
    say "Orca, Tab into the calendar: $spoken"
    grep -q "'Day\.' 'table" <<<"$spoken" || fail "Orca does not speak the calendar's name and role as the focus comes into it: $spoken"
fi
echo "PASS"
