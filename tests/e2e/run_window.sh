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

# shellcheck source=windows.sh
. "$(dirname "$(readlink -f "$0")")/windows.sh"
e2e_needs Xvfb openbox tint2 xdotool xprop xwininfo import compare convert
e2e_setup "$1" "$2"

xsession_start "$work" --keep-bus || fail "no X session"
say "display $DISPLAY"
tint2_pid=$xs_panel_pid
tint2_window=$(xdotool search --classname tint2 | head -n1)
wait_until 30 "the notification area did not claim its selection" tray_claimed

tray_embedded() { xwininfo -tree -id "$tint2_window" | grep -q '"nightglow"'; }
tray_gone() { ! tray_embedded; }
program_ended() { ! kill -0 "$app" 2>/dev/null; }

answer_message() {
    local box
    wait_until 120 "no message box appeared ($1)" has_message_box
    box=$(message_box)
    xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the message box has a taskbar button ($1)"
    import -window root "$out/$2"
    activate "$box"
    xdotool key --clearmodifiers Return
    wait_until 30 "the message box did not close on Enter ($1)" no_message_box
}

# Opens the icon's menu with a left click and picks the item at position $1 (1 = "Open", 2 = "Exit").
pick_menu_item() {
    local icon
    icon=$(xwininfo -tree -id "$tint2_window" | awk '/"nightglow"/ {print $1; exit}')
    [ -n "$icon" ] || fail "no icon to click"
    open_icon_menu "$icon"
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
wait_until 120 "the main window did not appear at 800 x 480" has_main_window
win=$(main_window)
state=$(xprop -id "$win" _NET_WM_STATE)
grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$state" || fail "the window asks for a taskbar button: $state"
grep -q _NET_WM_STATE_SKIP_PAGER <<<"$state" || fail "the window shows in the pager: $state"
xprop -id "$win" WM_NAME | grep -q '"Nightglow 3.2"' || fail "wrong title"
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
# Here-strings, not echo into grep -q: grep may end before echo has written its last line, and
# under pipefail echo's broken pipe would fail the check.
grep -q 'minimum size: 800 by 480' <<<"$hints" && grep -q 'maximum size: 800 by 480' <<<"$hints" \
    || fail "the window can be resized: $hints"
wait_until 30 "with a notification area, the window offers maximize" offers_no_maximize "$win"

say "notification area"
wait_until 30 "the icon is not embedded in the notification area" tray_embedded

wait_until 60 "the window did not come to stand still" still_picture_of "$win" "$out/window-client.png"
import -window root "$out/window.png"
# The title bar as openbox draws it, for the eye: a window that may not be maximized gets the
# theme's disabled maximize button (openbox hides disabled buttons only when its theme says so).
frame=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
read -r fx fy <<<"$frame"
import -window root -crop "810x$((fy > 30 ? 30 : fy))+$((fx > 5 ? fx - 5 : 0))+$((fy > 30 ? fy - 30 : 0))" +repage "$out/title-bar.png" 2>/dev/null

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
visible_before=$(shown_program_windows)
menu_open() { more_shown_than "$visible_before"; }
icon=$(xwininfo -tree -id "$tint2_window" | awk '/"nightglow"/ {print $1; exit}')
xdotool mousemove --window "$icon" 10 10 click 3
wait_until 30 "the right button did not open the menu" menu_open
import -window root "$out/menu.png"
xdotool key Escape
menu_closed() { ! menu_open; }
wait_until 30 "the menu did not close on Escape" menu_closed

say "menu Exit"
pick_menu_item 2
wait_until 120 "the menu's Exit did not end the program" program_ended
wait "$app"; status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
wait_until 30 "the icon stayed after Exit" tray_gone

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
wait_until 120 "the window did not show at start-up" has_main_window
has_message_box && fail "a message came up although the settings file is there"
wait_until 30 "the window did not hide into the notification area" no_main_window
wait_until 30 "no icon while hidden" tray_embedded
import -window root "$out/hidden.png"

pick_menu_item 1
wait_until 30 "\"Open\" did not bring the window back" has_main_window
state=$(xprop -id "$(main_window)" _NET_WM_STATE)
grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$state" || fail "the restored window asks for a taskbar button: $state"
import -window root "$out/restored.png"

say "close box"
activate "$(main_window)"
xdotool key --clearmodifiers alt+F4 # openbox's binding for the close box
wait_until 120 "closing the window did not end the program" program_ended
wait "$app"; status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# --- Third run: the Exit picture button ------------------------------------------------------------
say "Exit button"
cd "$run2"
awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" } NR == 11 { print "0"; next } { print }' "$run1/mfpref.ini" >"$run2/mfpref.ini"
"$program" </dev/null >"$work/program3.log" 2>&1 &
app=$!
xsession_own "$app"
wait_until 120 "the window did not appear" has_main_window
wait_until 30 "the icon is not embedded" tray_embedded
wait_until 30 "the window did not settle in its place" settled "$(main_window)"
xdotool mousemove --window "$(main_window)" 766 29 click 1
wait_until 120 "the Exit button did not end the program" program_ended
wait "$app"; status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
wait_until 30 "the icon stayed after the Exit button" tray_gone

# --- Fourth run: no notification area ------------------------------------------------------------
say "no notification area"
kill "$tint2_pid"
wait "$tint2_pid" 2>/dev/null
"$program" </dev/null >"$work/program4.log" 2>&1 &
app=$!
xsession_own "$app"
wait_until 120 "the window did not appear" has_main_window
win=$(main_window)
wait_until 30 "the window did not settle in its place" settled "$win"
xdotool mousemove --window "$win" 705 28 click 1 # Hide
iconic() { xprop -id "$win" WM_STATE | grep -q 'Iconic'; }
wait_until 30 "without a notification area, Hide did not minimize the window" iconic
on_taskbar() { ! xprop -id "$win" _NET_WM_STATE | grep _NET_WM_STATE_SKIP_TASKBAR; }
wait_until 30 "the minimized window has no taskbar entry" on_taskbar
wait_until 30 "without a notification area, the window offers maximize" offers_no_maximize "$win"
xdotool windowactivate "$win" 2>/dev/null # as a taskbar does
wait_until 30 "the window did not come back from the taskbar" has_main_window
# Still no notification area: the taskbar stays the way back to the shown window.
on_taskbar || fail "the restored window lost its taskbar entry"
wait_until 30 "the restored window did not settle in its place" settled "$win"
wait_until 60 "the restored window did not come to stand still" still_picture_of "$win" "$work/restored-client.png"
import -window root "$out/no-tray-restored.png"
xdotool key --clearmodifiers alt+F4
wait_until 120 "closing the window did not end the program" program_ended

echo "PASS"
