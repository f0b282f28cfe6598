#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program in an empty folder on a private X display with openbox as window manager
# and tint2 as taskbar and notification area, and checks what a user would see:
#   the load message, answered with Enter; the window at 800 x 480 without a taskbar button;
#   the icon embedded in the notification area; Save writing twelve CR LF lines; the menu's Exit
#   ending the program and removing the icon. A second run starts minimized, comes back by "Open"
#   and ends by the close box; a third ends by the Exit picture button; a fourth, without a
#   notification area, hides by minimizing to the taskbar and comes back from it.
# Screenshots are kept in the output folder.
# usage: run_window.sh <program> <output folder>
set -uo pipefail

program=$(readlink -f "$1")
out=$(readlink -f "$2")
mkdir -p "$out"

for tool in Xvfb openbox tint2 xdotool xprop xwininfo import; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
# shellcheck source=../../packaging/xsession.sh
. "$(dirname "$(readlink -f "$0")")/../../packaging/xsession.sh"
trap 'xsession_stop; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; [ -n "${DISPLAY:-}" ] && import -window root "$out/failure.png" 2>/dev/null; exit 1; }
say() { echo "-- $*"; }

xsession_start "$work" --keep-bus || fail "no X session"
say "display $DISPLAY"
tint2_pid=$xs_panel_pid
tint2_window=$(xdotool search --classname tint2 | head -n1)
sleep 0.5 # let the notification area claim its selection

. "$(dirname "$(readlink -f "$0")")/windows.sh"
tray_embedded() { xwininfo -tree -id "$tint2_window" | grep -q '"nightglow"'; }
tray_gone() { ! tray_embedded; }
program_ended() { ! kill -0 "$app" 2>/dev/null; }

answer_message() {
    local box
    wait_for 100 has_message_box || fail "no message box appeared ($1)"
    box=$(message_box)
    xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the message box has a taskbar button ($1)"
    import -window root "$out/$2"
    xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
    xdotool key --clearmodifiers Return
    wait_for 50 no_message_box || fail "the message box did not close on Enter ($1)"
}

# Opens the icon's menu with a left click and picks the item at position $1 (1 = "Open", 2 = "Exit").
pick_menu_item() {
    local icon
    icon=$(xwininfo -tree -id "$tint2_window" | awk '/"nightglow"/ {print $1; exit}')
    [ -n "$icon" ] || fail "no icon to click"
    xdotool mousemove --window "$icon" 10 10 click 1
    sleep 0.6
    local i
    for ((i = 0; i < $1; i++)); do xdotool key Down; sleep 0.1; done
    xdotool key Return
}

# --- First run: no settings file -------------------------------------------------------------------
run1="$work/run1"
mkdir -p "$run1"
cd "$run1"
"$program" </dev/null >"$work/program1.log" 2>&1 &
app=$!
xsession_own "$app"

say "load message"
answer_message "load message" message-load.png

say "window"
wait_for 100 has_main_window || fail "the main window did not appear at 800 x 480"
win=$(main_window)
state=$(xprop -id "$win" _NET_WM_STATE)
echo "$state" | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the window asks for a taskbar button: $state"
echo "$state" | grep -q _NET_WM_STATE_SKIP_PAGER || fail "the window shows in the pager: $state"
xprop -id "$win" WM_NAME | grep -q '"Nightglow 3.2"' || fail "wrong title"
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
echo "$hints" | grep -q 'minimum size: 800 by 480' && echo "$hints" | grep -q 'maximum size: 800 by 480' \
    || fail "the window can be resized: $hints"

say "notification area"
wait_for 50 tray_embedded || fail "the icon is not embedded in the notification area"

sleep 4 # the animation reaches the day's picture within 3 s
import -window root "$out/window.png"
import -window "$win" "$out/window-client.png"

say "save"
xdotool mousemove --window "$win" 737 58 click 1
answer_message "settings saved" message-saved.png
native=$(xwininfo -root -tree | grep -c '"nightglow"')
[ "$native" -le 6 ] || fail "the window's controls became $native native windows"
[ -f "$run1/mfpref.ini" ] || fail "Save wrote no mfpref.ini"
lines=$(tr -cd '\n' <"$run1/mfpref.ini" | wc -c)
crlf=$(grep -c $'\r$' "$run1/mfpref.ini")
bare_cr=$(tr -d '\n' <"$run1/mfpref.ini" | tr -cd '\r' | wc -c)
[ "$lines" -eq 12 ] && [ "$crlf" -eq 12 ] && [ "$bare_cr" -eq 12 ] && [ "$(tail -c 2 "$run1/mfpref.ini" | od -An -c | tr -d ' ')" = '\r\n' ] \
    || fail "mfpref.ini does not hold twelve CR LF lines: $(od -c "$run1/mfpref.ini" | head)"

say "menu by the right button"
shown_windows() { xdotool search --onlyvisible --classname nightglow 2>/dev/null | wc -l; }
visible_before=$(shown_windows)
menu_open() { [ "$(shown_windows)" -gt "$visible_before" ]; }
icon=$(xwininfo -tree -id "$tint2_window" | awk '/"nightglow"/ {print $1; exit}')
xdotool mousemove --window "$icon" 10 10 click 3
wait_for 30 menu_open || fail "the right button did not open the menu"
import -window root "$out/menu.png"
xdotool key Escape
menu_closed() { ! menu_open; }
wait_for 30 menu_closed || fail "the menu did not close on Escape"

say "menu Exit"
pick_menu_item 2
wait_for 80 program_ended || fail "the menu's Exit did not end the program"
wait "$app"; status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
wait_for 30 tray_gone || fail "the icon stayed after Exit"

# --- Second run: start minimized, come back by "Open" ----------------------------------------------
say "start minimized"
run2="$work/run2"
mkdir -p "$run2"
cp "$run1/mfpref.ini" "$run2/mfpref.ini"
# Line 11 "1": start hidden in the notification area.
awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" } NR == 11 { print "1"; next } { print }' "$run1/mfpref.ini" >"$run2/mfpref.ini"
cd "$run2"
"$program" </dev/null >"$work/program2.log" 2>&1 &
app=$!
xsession_own "$app"
wait_for 100 has_main_window || fail "the window did not show at start-up"
has_message_box && fail "a message came up although the settings file is there"
wait_for 50 no_main_window || fail "the window did not hide into the notification area"
tray_embedded || fail "no icon while hidden"
import -window root "$out/hidden.png"

pick_menu_item 1
wait_for 50 has_main_window || fail "\"Open\" did not bring the window back"
state=$(xprop -id "$(main_window)" _NET_WM_STATE)
echo "$state" | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the restored window asks for a taskbar button: $state"
import -window root "$out/restored.png"

say "close box"
xdotool windowactivate --sync "$(main_window)"
xdotool key --clearmodifiers alt+F4 # openbox's binding for the close box
wait_for 80 program_ended || fail "closing the window did not end the program"
wait "$app"; status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# --- Third run: the Exit picture button ------------------------------------------------------------
say "Exit button"
cd "$run2"
awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" } NR == 11 { print "0"; next } { print }' "$run1/mfpref.ini" >"$run2/mfpref.ini"
"$program" </dev/null >"$work/program3.log" 2>&1 &
app=$!
xsession_own "$app"
wait_for 100 has_main_window || fail "the window did not appear"
wait_for 50 tray_embedded || fail "the icon is not embedded"
xdotool mousemove --window "$(main_window)" 766 29 click 1
wait_for 80 program_ended || fail "the Exit button did not end the program"
wait "$app"; status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
wait_for 30 tray_gone || fail "the icon stayed after the Exit button"

# --- Fourth run: no notification area ------------------------------------------------------------
say "no notification area"
kill "$tint2_pid"
wait "$tint2_pid" 2>/dev/null
"$program" </dev/null >"$work/program4.log" 2>&1 &
app=$!
xsession_own "$app"
wait_for 100 has_main_window || fail "the window did not appear"
win=$(main_window)
xdotool mousemove --window "$win" 705 28 click 1 # Hide
iconic() { xprop -id "$win" WM_STATE | grep -q 'Iconic'; }
wait_for 50 iconic || fail "without a notification area, Hide did not minimize the window"
state=$(xprop -id "$win" _NET_WM_STATE)
echo "$state" | grep -q _NET_WM_STATE_SKIP_TASKBAR && fail "the minimized window has no taskbar entry: $state"
xdotool windowactivate --sync "$win" 2>/dev/null # as a taskbar does
wait_for 50 has_main_window || fail "the window did not come back from the taskbar"
# Still no notification area: the taskbar stays the way back to the shown window.
xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR && fail "the restored window lost its taskbar entry"
sleep 0.5 # the window manager's un-minimize animation
import -window root "$out/no-tray-restored.png"
xdotool key --clearmodifiers alt+F4
wait_for 80 program_ended || fail "closing the window did not end the program"

echo "PASS"
