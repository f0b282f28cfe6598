# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced first by every end-to-end check: the shared start of a check, waits on conditions, and
# the program's windows as X sees them.
#   e2e_needs <tool>...               exits with 77 (skipped) when one of them is not installed
#   e2e_setup <program> [out] [name]  $program and $out (made) in full, $work (a new folder, or
#                                     $NIGHTGLOW_E2E_WORK when set), the trap that ends the session
#                                     and removes $work, and these two:
#     fail <message>                  ends the check as failed, saying $e2e_tag when set, with a
#                                     screenshot in <out>/<name> (failure.png)
#     say <message>                   tells what comes next
#   wait_until <seconds> <message> <command>...
#                                     waits until the command succeeds; when the deadline passes,
#                                     fails with the message, the command waited for, what the
#                                     command said last and what the screen held
#   within <seconds> <command>...     the same wait without failing: the status says whether it came
# The deadlines count the clock, not the tries, and are generous: on a machine loaded many times
# over, a program may take many seconds to map a window, and a passing check never waits them out.
#   still_picture_of <window> <file> keeps a picture of the window once it stands still
#   offers_no_maximize <window>       the window manager allows the window no maximize
# Where $tint2_window names the panel, the icon embedded in it (titled like the program) is not
# counted as a window.

# Once: sourcing it again would forget the processes of a running session.
# shellcheck source=../../packaging/xsession.sh
declare -F xsession_start >/dev/null || . "$(dirname "${BASH_SOURCE[0]}")/../../packaging/xsession.sh"

e2e_needs() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
    done
}

e2e_tag=
e2e_failure_picture=failure.png
e2e_setup() {
    program=$(readlink -f "$1")
    out=
    if [ -n "${2:-}" ]; then
        out=$(readlink -f "$2")
        mkdir -p "$out"
    fi
    e2e_failure_picture=${3:-failure.png}
    work=${NIGHTGLOW_E2E_WORK:-$(mktemp -d)}
    trap 'xsession_stop; rm -rf "$work"' EXIT
    fail() {
        echo "FAIL${e2e_tag:+ ($e2e_tag)}: $*"
        [ -n "${DISPLAY:-}" ] && [ -n "${out:-}" ] && import -window root "$out/$e2e_failure_picture" 2>/dev/null
        exit 1
    }
    say() { echo "-- $*"; }
}

# What the screen holds, for a failed wait: the program's windows with their states, whether the
# program still runs, and what a check adds through e2e_scene_more (when it defines one).
e2e_scene() {
    local id
    echo "   the program's windows (id width height type):"
    program_windows | sed 's/^/     /'
    for id in $(program_windows | awk '{print $1}'); do
        echo "     $id: $(xprop -id "$id" WM_STATE _NET_WM_STATE 2>/dev/null | tr '\n' ' ')"
    done
    if [ -n "${app:-}" ]; then
        if kill -0 "$app" 2>/dev/null; then echo "   the program ($app) runs"; else echo "   the program ($app) has ended"; fi
    fi
    if declare -F e2e_scene_more >/dev/null; then e2e_scene_more 2>&1 | sed 's/^/   /'; fi
}

# Microseconds of the wall clock.
e2e_now() { echo "${EPOCHREALTIME/./}"; }

within() {
    local seconds=$1
    shift
    wait_for $((seconds * 10)) "$@"
}

wait_until() {
    local seconds=$1 message=$2 deadline said
    shift 2
    deadline=$(($(e2e_now) + seconds * 1000000))
    while :; do
        said=$("$@" 2>&1) && return 0
        [ "$(e2e_now)" -lt "$deadline" ] || break
        sleep 0.1
    done
    echo "-- waited ${seconds} s for: $*"
    [ -n "$said" ] && echo "   it said last: $said"
    e2e_scene
    fail "$message"
}

# Viewable top-level windows titled like the program, as "id width height type".
program_windows() {
    local id type size
    for id in $(xdotool search --onlyvisible --name '^Nightglow 3\.2$' 2>/dev/null); do
        if [ -n "${tint2_window:-}" ]; then
            xwininfo -tree -id "$id" 2>/dev/null | grep -q "Parent window id: $tint2_window" && continue
        fi
        type=$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/^[^=]*= _NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p')
        size=$(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
        echo "$id $size $type"
    done
}
# The main window of the given size on the screen (800 480 unless told).
main_window() { program_windows | awk -v w="${1:-800}" -v h="${2:-480}" '$2 == w && $3 == h && $4 == "NORMAL" {print $1; exit}'; }
message_box() { program_windows | awk '$4 == "DIALOG" {print $1; exit}'; }
has_main_window() { [ -n "$(main_window "$@")" ]; }
no_main_window() { [ -z "$(main_window "$@")" ]; }
has_message_box() { [ -n "$(message_box)" ]; }
no_message_box() { [ -z "$(message_box)" ]; }

# Window $1 offers no maximize: the window manager lists what it allows (close at least), and
# neither maximize action is among it. (A window of fixed size has no use for one.)
offers_no_maximize() {
    local actions
    actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null)
    grep -q _NET_WM_ACTION_CLOSE <<<"$actions" && ! grep -q _NET_WM_ACTION_MAXIMIZE <<<"$actions" && return 0
    echo "window $1 allows: $actions"
    return 1
}

# A notification area has claimed the screen's tray selection: its selection window, a child of
# the root, carries the tray's orientation.
tray_claimed() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
        xprop -id "$id" _NET_SYSTEM_TRAY_ORIENTATION 2>/dev/null | grep -q '= ' && return 0
    done
    echo "no window carries _NET_SYSTEM_TRAY_ORIENTATION"
    return 1
}

# The window $1 is the active one, as the window manager says.
is_active() {
    local active
    active=$(xdotool getactivewindow 2>/dev/null)
    [ "$active" = "$(printf '%d' "$1")" ] && return 0
    echo "the active window is ${active:-none}, not $(printf '%d' "$1")"
    return 1
}

# Asks the window manager to activate window $1 and waits until it has. (xdotool's own --sync
# would wait without end for a request the window manager passed over.)
activate() {
    xdotool windowactivate "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null
    wait_until 30 "window $1 did not become the active window" is_active "$1"
}

# The program's popup menus and other windows of its class that X shows.
shown_program_windows() { xdotool search --onlyvisible --classname nightglow 2>/dev/null | wc -l; }
more_shown_than() {
    local n
    n=$(shown_program_windows)
    [ "$n" -gt "$1" ] && return 0
    echo "$n windows of the program shown"
    return 1
}

# Clicks the icon $1 with button $2 (1 unless told) and waits until its menu shows.
open_icon_menu() {
    local before
    before=$(shown_program_windows)
    xdotool mousemove --window "$1" 10 10 click "${2:-1}"
    wait_until 30 "the icon's menu did not open" more_shown_than "$before"
    # The menu takes the keyboard as it maps; a moment more so that keys reach it.
    sleep 0.3
}

# Window $1 is viewable and stands still: two looks at its place a moment apart agree.
settled() {
    local a b
    a=$(xwininfo -id "$1" 2>/dev/null | grep -E 'Absolute|Map State')
    sleep 0.2
    b=$(xwininfo -id "$1" 2>/dev/null | grep -E 'Absolute|Map State')
    [ "$a" = "$b" ] && grep -q IsViewable <<<"$a" && return 0
    echo "window $1 moves or is not viewable: $(tr '\n' ' ' <<<"$b")"
    return 1
}

# Keeps a picture of window $1 in $2 once it is drawn: not of one plain colour, and the same in two
# pictures a moment apart.
picture_of() {
    import -window "$1" "$2.a.png" 2>/dev/null || { echo "no picture of window $1"; return 1; }
    sleep 0.2
    import -window "$1" "$2" 2>/dev/null || { echo "no picture of window $1"; return 1; }
    local differ colours
    differ=$(compare -metric AE "$2.a.png" "$2" null: 2>&1)
    colours=$(convert "$2" -format %k info: 2>/dev/null)
    rm -f "$2.a.png"
    [ "$differ" = 0 ] && [ "${colours:-0}" -gt 2 ] && return 0
    echo "two pictures of window $1 a moment apart differ in $differ pixels; the last has ${colours:-no} colours"
    return 1
}

# Keeps a picture of window $1 in $2 once the window stands still: drawn (picture_of), and the same
# half a second later, longer than the phase picture's animation shows any one picture.
still_picture_of() {
    picture_of "$1" "$2" || return 1
    sleep 0.5
    picture_of "$1" "$2.later.png" || return 1
    local differ
    differ=$(compare -metric AE "$2" "$2.later.png" null: 2>&1)
    rm -f "$2.later.png"
    [ "$differ" = 0 ] && return 0
    echo "window $1 changed in $differ pixels within half a second"
    return 1
}

# A settings folder $1 for a start in it; line 11 is $2 ("1": start minimized, hidden where there
# is a notification area).
settings_folder() {
    mkdir -p "$1"
    printf '59\r\n181\r\n0\r\n12\r\n0\r\n0\r\n0\r\n00\r\n00\r\n0\r\n%s\r\n0\r\n' "${2:-0}" >"$1/mfpref.ini"
}
# Starts the program ($program) in folder $1, its output added to $work/program.log; its pid goes
# into $app, and the X session ends it with itself.
start_program() {
    (cd "$1" && exec "$program" </dev/null >>"$work/program.log" 2>&1) &
    app=$!
    xsession_own "$app"
}

# Runs the check again (its script and arguments) on a session bus of its own, started with the
# private HOME already in place, since a panel's settings service inherits the bus's environment;
# ends with that run's status. The second run finds NIGHTGLOW_E2E_WORK set and goes on.
e2e_rerun_on_own_bus() {
    local work status
    work=$(mktemp -d)
    xsession_home "$work"
    unset DBUS_SESSION_BUS_ADDRESS
    NIGHTGLOW_E2E_WORK=$work dbus-run-session -- bash "$@"
    status=$?
    rm -rf "$work"
    exit $status
}
