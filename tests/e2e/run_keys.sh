#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program from the keyboard and on dense screens, on a private X display with openbox and
# tint2:
#   1x: the message boxes are wide enough for the title; Tab reaches Save, Space saves (the box
#       "Settings saved", then twelve lines in mfpref.ini); Shift+Tab goes back to Exit, Enter ends.
#   Xft.dpi 192 (a desktop scaled to 2x): the window is 1600 x 960 screen pixels; Tab and Space on
#       Exit end it.
#   QT_SCALE_FACTOR=1.5: the window is 1200 x 720; the close box ends it.
# Screenshots of each are kept in the output folder, for looking at.
# usage: run_keys.sh <program> <output folder>
set -uo pipefail

# shellcheck source=windows.sh
. "$(dirname "$(readlink -f "$0")")/windows.sh"
e2e_needs Xvfb openbox tint2 xdotool xprop xwininfo import compare convert
e2e_setup "$1" "$2" keys-failure.png

# Room for the window at twice its size. Space is held down for a picture of the pressed button:
# on a loaded machine that may last past the repeat delay, and Qt may take a repeat's release for
# the key's own (a click, whose message box the next repeat closes), so keys do not repeat here.
xsession_start "$work" --screen 2400x1400 --keep-bus --no-key-repeat || fail "no X session"
say "display $DISPLAY"
tint2_window=$(xdotool search --classname tint2 | head -n1)
wait_until 30 "the notification area did not claim its selection" tray_claimed

program_ended() { ! kill -0 "$app" 2>/dev/null; }

# The least width for a title bar that shows "Nightglow 3.2" whole beside openbox's buttons.
least_box_width=200
answer_message() { # what, screenshot
    local box width
    wait_until 120 "no message box appeared ($1)" has_message_box
    box=$(message_box)
    width=$(xwininfo -id "$box" | awk '/Width:/ {print $2}')
    echo "message box ($1): $width pixels wide"
    [ "$width" -ge "$least_box_width" ] || fail "the message box ($1) is only $width pixels wide"
    within 10 picture_of "$box" "$work/box.png" # fully drawn
    import -window root "$out/$2"
    activate "$box"
    xdotool key --clearmodifiers Return
    wait_until 30 "the message box did not close on Enter ($1)" no_message_box
}

keys() { # key names, each pressed and released in turn
    local key
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.15
    done
}

ended_with_zero() {
    wait_until 120 "$1 did not end the program" program_ended
    wait "$app"
    local status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status after $1"
}

# --- 1x: message widths, Save and Exit from the keyboard ------------------------------------------
run="$work/run"
mkdir -p "$run"
cd "$run"
"$program" </dev/null >"$work/program1.log" 2>&1 &
app=$!
xsession_own "$app"
say "load message"
answer_message "load message" keys-message-load.png
wait_until 120 "the window did not appear at 800 x 480" has_main_window 800 480
win=$(main_window 800 480)
activate "$win"

say "Tab to Save, Space"
# From the year list: month, zone, +0.5h, summer time, Hide, Exit, Save (Exit is six Tabs away).
keys Tab Tab Tab Tab Tab Tab Tab
wait_until 60 "the window did not come to stand still" still_picture_of "$win" "$out/keys-save-focused.png"
[ -f "$run/mfpref.ini" ] && fail "a settings file exists before Save"
xdotool keydown space
# The pressed face shows on the Save button while the key is held.
convert "$out/keys-save-focused.png" -crop 108x20+683+48 +repage "$work/save-focused.png"
held() {
    import -window "$win" "$work/held.png" 2>/dev/null || return 1
    convert "$work/held.png" -crop 108x20+683+48 +repage "$work/save-held.png" || return 1
    local differ
    differ=$(compare -metric AE "$work/save-focused.png" "$work/save-held.png" null: 2>&1)
    [ "$differ" != 0 ] && return 0
    echo "the Save button looks as before the key went down"
    return 1
}
wait_until 30 "holding Space on Save shows no pressed face" held
cp "$work/held.png" "$out/keys-save-held.png"
xdotool keyup space
answer_message "settings saved" keys-message-saved.png
[ -f "$run/mfpref.ini" ] || fail "Space on Save wrote no mfpref.ini"
lines=$(tr -cd '\n' <"$run/mfpref.ini" | wc -c)
[ "$lines" -eq 12 ] || fail "mfpref.ini holds $lines lines"

say "Shift+Tab to Exit, Enter"
activate "$win"
keys shift+Tab Return
ended_with_zero "Enter on Exit"

# --- Xft.dpi 192: the whole window at twice the size ---------------------------------------------
say "Xft.dpi 192"
xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192')"
"$program" </dev/null >"$work/program2.log" 2>&1 &
app=$!
xsession_own "$app"
wait_until 120 "at Xft.dpi 192 the window is not 1600 x 960" has_main_window 1600 960
win=$(main_window 1600 960)
wait_until 60 "at 2x the window did not come to stand still" still_picture_of "$win" "$out/keys-window-2x.png"
activate "$win"
keys Tab Tab Tab Tab Tab Tab space
ended_with_zero "Space on Exit at 2x"
xprop -root -remove RESOURCE_MANAGER

# --- QT_SCALE_FACTOR=1.5 -------------------------------------------------------------------------
say "QT_SCALE_FACTOR=1.5"
QT_SCALE_FACTOR=1.5 "$program" </dev/null >"$work/program3.log" 2>&1 &
app=$!
xsession_own "$app"
wait_until 120 "at 1.5 the window is not 1200 x 720" has_main_window 1200 720
win=$(main_window 1200 720)
wait_until 60 "at 1.5 the window did not come to stand still" still_picture_of "$win" "$out/keys-window-1.5x.png"
activate "$win"
xdotool key --clearmodifiers alt+F4
ended_with_zero "the close box at 1.5"

echo "PASS"
