#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program against what the system can put in its way, on a private X display:
#   Save under a file-size limit (ulimit -f) that the new file exceeds: the program shows the
#   save error (the same box as when a folder stands in the file's place), keeps the old file
#   and runs on;
#   a FIFO, a symbolic link to /dev/zero and a file of 2 MB in the settings file's place: the
#   load message comes up at once and the window follows.
# A message box is identified by its picture: each is compared with the box of the same message
# brought up in a known way in the same session.
# usage: run_limits.sh <program> <output folder>
set -uo pipefail

# shellcheck source=windows.sh
. "$(dirname "$(readlink -f "$0")")/windows.sh"
e2e_needs Xvfb openbox tint2 xdotool xprop xwininfo import compare convert
e2e_setup "$1" "$2" limits-failure.png
app=

xsession_start "$work/session" || fail "no X session"
say "display $DISPLAY"

running() { kill -0 "$app" 2>/dev/null; }
ended() { ! running; }

# Starts the program in folder $1, under the file-size limit $2 (1 KiB blocks) when given.
start_in() {
    cd "$1" || fail "no folder $1"
    if [ -n "${2:-}" ]; then
        (ulimit -f "$2" && exec "$program") </dev/null >>"$work/program.log" 2>&1 &
    else
        "$program" </dev/null >>"$work/program.log" 2>&1 &
    fi
    app=$!
    xsession_own "$app"
}

# Waits for a message box, keeps its picture in $1 and answers it with Enter.
take_message() {
    local box
    wait_until 120 "no message box appeared ($1)" has_message_box
    box=$(message_box)
    wait_until 30 "the message box was not drawn to its end ($1)" picture_of "$box" "$out/$1"
    activate "$box"
    xdotool key --clearmodifiers Return
    wait_until 30 "the message box did not close ($1)" no_message_box
}

same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

# The window's picture buttons, clicked once the window stands in its place.
click_in_window() {
    wait_until 30 "the window did not settle in its place" settled "$(main_window)"
    xdotool mousemove --window "$(main_window)" "$1" "$2" click 1
}
click_save() { click_in_window 737 58; }
exit_program() {
    click_in_window 766 29
    wait_until 120 "the Exit button did not end the program ($1)" ended
    wait "$app"
    local status=$?
    app=
    [ "$status" -eq 0 ] || fail "the program ended with status $status ($1)"
}

crlf_lines() { printf '%s\r\n' "$@"; }
good_file() { crlf_lines 59 181 0 12 0 0 0 0 0 0 0 0; }

# --- The two messages of Save, and the load message, brought up in known ways ---------------------
say "reference: a save that succeeds"
mkdir -p "$work/saved"
good_file >"$work/saved/mfpref.ini"
start_in "$work/saved"
wait_until 120 "no window (saved)" has_main_window
click_save
take_message saved.png
exit_program saved

say "reference: a folder in the settings file's place"
mkdir -p "$work/folder/mfpref.ini/inside"
start_in "$work/folder"
take_message load-reference.png
wait_until 120 "no window (folder)" has_main_window
click_save
take_message save-error-reference.png
exit_program folder
same_picture "$out/saved.png" "$out/save-error-reference.png" && fail "the two save messages look the same"

# --- Save under a file-size limit ------------------------------------------------------------------
say "save under ulimit -f 1"
mkdir -p "$work/limit"
{ good_file; printf '%s\r\n' "$(head -c 4000 /dev/zero | tr '\0' x)"; } >"$work/limit/mfpref.ini"
cp "$work/limit/mfpref.ini" "$work/limit-before"
start_in "$work/limit" 1
wait_until 120 "no window under the file-size limit" has_main_window
has_message_box && fail "a message came up at start-up under the file-size limit"
click_save
sleep 0.5
running || fail "Save under the file-size limit ended the program"
take_message save-limit.png
same_picture "$out/save-limit.png" "$out/save-error-reference.png" \
    || fail "Save under the file-size limit did not show the save error"
cmp -s "$work/limit/mfpref.ini" "$work/limit-before" || fail "the old settings file changed"
[ "$(ls -A "$work/limit")" = "mfpref.ini" ] || fail "Save left files behind: $(ls -A "$work/limit")"
running || fail "the program did not run on after the save error"
has_main_window || fail "the window went after the save error"
exit_program limit

# --- Things that are not a small regular file -------------------------------------------------------
hostile() { # name, command that makes $work/<name>/mfpref.ini
    local name=$1
    shift
    say "$name in the settings file's place"
    mkdir -p "$work/$name"
    (cd "$work/$name" && "$@") || fail "could not make $name"
    start_in "$work/$name"
    take_message "load-$name.png"
    same_picture "$out/load-$name.png" "$out/load-reference.png" || fail "$name: not the load message"
    wait_until 120 "$name: no window after the load message" has_main_window
    running || fail "$name: the program ended"
    exit_program "$name"
}
hostile fifo mkfifo mfpref.ini
hostile dev-zero ln -s /dev/zero mfpref.ini
hostile two-megabytes sh -c 'head -c 2097152 /dev/zero | tr "\0" "\n" >mfpref.ini'

echo "PASS"
