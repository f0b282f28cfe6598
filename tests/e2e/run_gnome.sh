#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a private X display with the desktops' own window managers and session
# buses, where they differ from openbox and tint2. One scenario per run:
#   gnome    stock GNOME: mutter, a session bus, no notification area. The window can be minimized
#            and is in the switcher (not skip-taskbar); Hide and "Start Program Minimized" minimize
#            it, and it stays minimized; a second start raises and focuses it when covered by a
#            window the user has just clicked, and when minimized; a second start while the first
#            start's message box is open brings the box forward. Every window carries the
#            program's icon. Screenshots at 1x and 2x (QT_SCALE_FACTOR=2).
#   gnome-wayland
#            mutter as a Wayland compositor (headless), which leaves title bars to the programs, with
#            an X server beside it (Xvfb and openbox stand in for Xwayland here): the program runs on
#            X11, where the window manager draws the title bar from what the window allows, not on
#            Wayland, where Qt's own title bar would offer maximize.
#   plasma   a StatusNotifierWatcher that, like KDE's background service, says a host is registered
#            with no panel running: Hide minimizes; a host that comes takes the window; the host
#            killed while the window is hidden brings it back.
# In every scenario and state the window offers no maximize.
# Every rule is checked and reported, so that one run shows all that fail.
# usage: run_gnome.sh <program> <output folder> <scenario>
set -uo pipefail

program=$(readlink -f "$1")
out=$(readlink -f "$2")/$3
scenario=$3
here=$(dirname "$(readlink -f "$0")")
mkdir -p "$out"

tools=(Xvfb xdotool xprop xwininfo import dbus-run-session)
case $scenario in
gnome) tools+=(mutter) ;;
gnome-wayland) tools+=(mutter openbox) ;;
plasma) tools+=(openbox) ;;
*) echo "unknown scenario $scenario"; exit 2 ;;
esac
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ "$scenario" != plasma ] || /usr/bin/python3 -c 'import dbus, gi.repository.GLib' 2>/dev/null ||
    { echo "skipped: python3-dbus is not installed"; exit 77; }

# shellcheck source=../../packaging/xsession.sh
. "$here/../../packaging/xsession.sh"
# shellcheck source=windows.sh
. "$here/windows.sh"

# A session bus of its own, as every desktop session has.
[ -n "${NIGHTGLOW_E2E_WORK:-}" ] || e2e_rerun_on_own_bus "$0" "$@"
work=$NIGHTGLOW_E2E_WORK
trap 'xsession_stop' EXIT

failures=()
check() { # <what> <command>...: records the rule as failed unless the command succeeds
    local what=$1
    shift
    "$@" >/dev/null 2>&1 && return 0
    echo "FAIL ($scenario): $what"
    failures+=("$what")
    import -window root "$out/failure-${#failures[@]}.png" 2>/dev/null
    return 1
}
say() { echo "-- $*"; }

# A later start in folder $1, which must end at once with status 0.
second_start() {
    local status
    (cd "$1" && exec timeout 20 "$program" </dev/null >>"$work/program.log" 2>&1)
    status=$?
    check "a second start in $1 ends with status 0 (it ended with $status)" test "$status" -eq 0
}
# The viewable main window of process $1, "" when none ($2 x $3: its size, 800 x 480 unless told).
window_of() {
    local id
    for id in $(xdotool search --all --pid "$1" --name '^Nightglow 3\.2$' 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || iconic "$id" || continue
        [ "$(xsession_size "$id")" = "${2:-800} ${3:-480}" ] && echo "$id" && return
    done
}
has_window_of() { [ -n "$(window_of "$@")" ]; }
props() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS _NET_WM_STATE WM_STATE 2>/dev/null; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
normal() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; }
can_minimize() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MINIMIZE; }
in_switcher() { ! xprop -id "$1" _NET_WM_STATE | grep -q '_NET_WM_STATE_SKIP_\(TASKBAR\|PAGER\)'; }
skips() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; }
has_icon() { xprop -id "$1" _NET_WM_ICON 2>/dev/null | head -n1 | grep -q 'Icon ('; }
active_is() { [ "$(printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')")" -eq "$1" ]; }
on_top() { [ "$(printf '%d' "$(xprop -root _NET_CLIENT_LIST_STACKING | awk '{print $NF}')")" -eq "$1" ]; }
raised() { on_top "$1" && active_is "$1" && normal "$1"; }
# Stays so for a second: a window that flickers back or away does not pass.
stays() {
    local i
    for i in 1 2 3 4 5; do "$@" || return 1; sleep 0.2; done
}
# The user at work in another window: a click that focuses it and one more a little later, so that
# the user's last input is newer than any event the program has seen (the focus change sends it
# one). On a window's bottom line, left (where the other window does not lie over it) unless told.
user_click() {
    xdotool mousemove --window "$1" "${2:-20}" 470 click 1
    sleep 0.6
    xdotool mousemove --window "$1" "${2:-20}" 470 click 1
}
press_hide() { xdotool mousemove --window "$1" 705 28 click 1; }
# A property of the StatusNotifierWatcher on the session bus, and whether it says a host is there.
watcher() {
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher string:"$1" 2>/dev/null
}
host_said() { watcher IsStatusNotifierHostRegistered | grep -q 'boolean true'; }
# The fake host of fake_sni.py is on the bus under its own name.
host_on_bus() { dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames 2>/dev/null | grep -q StatusNotifierHost; }

case $scenario in
gnome)
    xsession_start "$work" --screen 1920x1200 --no-panel --keep-bus --mutter || { echo "FAIL: no X session with mutter"; exit 1; }
    say "display $DISPLAY, mutter $(mutter --version | head -n1)"
    settings_folder "$work/min" 1
    settings_folder "$work/a" 0
    start_program "$work/min"
    started_min=$SECONDS
    min=$app
    start_program "$work/a"
    first=$app
    wait_for 150 has_window_of "$first" || { echo "FAIL: the window did not appear"; exit 1; }
    wait_for 150 has_window_of "$min" || { echo "FAIL: the window started minimized did not appear"; exit 1; }
    win=$(window_of "$first")
    win_min=$(window_of "$min")
    sleep 1 # let mutter settle the frames
    import -window root "$out/gnome-1x.png"
    say "no notification area: a window with an entry"
    props "$win"
    check "without a notification area the window offers minimize" can_minimize "$win"
    check "without a notification area the window is in the switcher" in_switcher "$win"
    check "waiting for a notification area, the window offers minimize" can_minimize "$win_min"
    check "without a notification area the window offers no maximize" offers_no_maximize "$win"
    check "waiting for a notification area, the window offers no maximize" offers_no_maximize "$win_min"
    check "the window carries the program's icon" wait_for 20 has_icon "$win"

    say "covered by a window the user has just clicked, a second start raises it"
    # The two windows open one over the other: the other one goes aside, part of it uncovered.
    xdotool windowmove "$win_min" 0 0
    sleep 0.5
    user_click "$win_min"
    wait_for 20 active_is "$win_min"
    check "the other window was on top after the click" on_top "$win_min"
    second_start "$work/a"
    check "a second start raises and focuses the covered window" wait_for 30 raised "$win"

    say "Hide"
    press_hide "$win"
    check "Hide without a notification area minimizes the window" wait_for 30 iconic "$win"
    check "and it stays minimized" stays iconic "$win"
    check "minimized, the window is in the switcher" in_switcher "$win"
    user_click "$win_min"
    second_start "$work/a"
    check "a second start brings the minimized window back, raised and focused" wait_for 30 raised "$win"

    say "Start Program Minimized with no notification area (after its wait for one)"
    left=$((45 - (SECONDS - started_min)))
    [ "$left" -gt 1 ] || left=1
    check "the start minimized ends minimized" wait_for $((10 * left)) iconic "$win_min"
    check "and stays minimized" stays iconic "$win_min"
    check "minimized, it can be un-minimized from the switcher" in_switcher "$win_min"
    check "minimized, it offers no maximize" offers_no_maximize "$win_min"
    props "$win_min"

    say "the first start's message box, covered, comes forward on a second start"
    mkdir -p "$work/fresh"
    start_program "$work/fresh"
    fresh=$app
    box_of() { xdotool search --all --pid "$fresh" --name '^Nightglow 3\.2$' 2>/dev/null | while read -r id; do
        xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q DIALOG && xwininfo -id "$id" | grep -q IsViewable && echo "$id"; done | head -n1; }
    has_box() { [ -n "$(box_of)" ]; }
    if check "a first start shows its message box" wait_for 150 has_box; then
        box=$(box_of)
        check "the message box carries the program's icon" wait_for 20 has_icon "$box"
        sleep 0.5
        user_click "$win" 400
        wait_for 20 active_is "$win"
        second_start "$work/fresh"
        box_up() { on_top "$box" && active_is "$box"; }
        check "a second start raises and focuses the open message box" wait_for 30 box_up
        xdotool key --window "$box" Return 2>/dev/null
    fi

    say "at 2x"
    kill "$first" "$fresh" 2>/dev/null
    settings_folder "$work/b" 0
    (cd "$work/b" && QT_SCALE_FACTOR=2 exec "$program" </dev/null >>"$work/program.log" 2>&1) &
    scaled=$!
    xsession_own "$scaled"
    if check "the window appears at 2x" wait_for 150 has_window_of "$scaled" 1600 960; then
        sleep 1
        import -window root "$out/gnome-2x.png"
        check "at 2x the window offers minimize" can_minimize "$(window_of "$scaled" 1600 960)"
        check "at 2x the window offers no maximize" offers_no_maximize "$(window_of "$scaled" 1600 960)"
    fi

    if /usr/bin/python3 -c 'import dbus, gi.repository.GLib' 2>/dev/null; then
        say "with a notification area (a StatusNotifierItem host on the bus)"
        /usr/bin/python3 "$here/fake_sni.py" watcher </dev/null >>"$work/watcher.log" 2>&1 &
        xsession_own $!
        check "the watcher comes up" wait_for 300 host_said
        /usr/bin/python3 "$here/fake_sni.py" host </dev/null >>"$work/host.log" 2>&1 &
        xsession_own $!
        check "the host comes up" wait_for 300 host_on_bus
        settings_folder "$work/tray" 0
        start_program "$work/tray"
        tray=$app
        if check "with a notification area the window appears" wait_for 150 has_window_of "$tray"; then
            win_tray=$(window_of "$tray")
            props "$win_tray"
            check "with a notification area the window offers no minimize" wait_for 300 eval '! can_minimize "$win_tray"'
            check "with a notification area the window offers no maximize" offers_no_maximize "$win_tray"
        fi
    else
        say "with a notification area: skipped, python3-dbus is not installed"
    fi
    ;;

gnome-wayland)
    # The X server with its window manager, then mutter on Wayland beside it, with no X server of
    # its own, on a socket in the session's runtime folder.
    xsession_start "$work" --no-panel --keep-bus || { echo "FAIL: no X session"; exit 1; }
    compositor=nightglow-mutter
    mutter --wayland --headless --no-x11 --virtual-monitor 1280x800 --wayland-display "$compositor" \
        </dev/null >"$work/mutter.log" 2>&1 &
    xsession_own $!
    wayland_up() { [ -S "$XDG_RUNTIME_DIR/$compositor" ]; }
    wait_for 300 wayland_up || { echo "FAIL: mutter did not start on Wayland: $(tail -n 5 "$work/mutter.log")"; exit 1; }
    say "display $DISPLAY, mutter on Wayland at $compositor"
    settings_folder "$work/a" 0
    (cd "$work/a" && WAYLAND_DISPLAY=$compositor exec "$program" </dev/null >>"$work/program.log" 2>&1) &
    first=$!
    xsession_own "$first"
    check "beside a compositor that leaves the title bar to it, the window runs on the X server" \
        wait_for 300 has_window_of "$first"
    win=$(window_of "$first")
    if [ -n "$win" ]; then
        props "$win"
        check "there the window offers no maximize" offers_no_maximize "$win"
        check "and has the window manager's frame" eval 'xprop -id "$win" _NET_FRAME_EXTENTS | grep -q "= "'
    fi
    check "the program said nothing of a failed platform" eval '! grep -q "platform plugin" "$work/program.log"'
    ;;

plasma)
    xsession_start "$work" --no-panel --keep-bus || { echo "FAIL: no X session"; exit 1; }
    say "display $DISPLAY"
    /usr/bin/python3 "$here/fake_sni.py" watcher </dev/null >>"$work/watcher.log" 2>&1 &
    xsession_own $!
    wait_for 100 host_said || { echo "FAIL: the watcher did not come up: $(cat "$work/watcher.log")"; exit 1; }
    settings_folder "$work/a" 0
    start_program "$work/a"
    first=$app
    wait_for 1200 has_window_of "$first" || { echo "FAIL: the window did not appear"; exit 1; }
    win=$(window_of "$first")
    sleep 1
    say "the watcher says a host is registered, but no host is on the bus"
    check "with no host on the bus the window is in the taskbar" in_switcher "$win"
    press_hide "$win"
    check "Hide with no host minimizes the window" wait_for 30 iconic "$win"
    check "and does not hide it into nothing" stays has_window_of "$first"
    say "a host comes"
    /usr/bin/python3 "$here/fake_sni.py" host </dev/null >>"$work/host.log" 2>&1 &
    host=$!
    xsession_own "$host"
    gone() { ! has_window_of "$first"; }
    check "the window minimized for want of a host goes into the host that came" wait_for 50 gone
    say "the host is killed while the window is hidden"
    kill "$host"
    check "the window comes back when its host goes" wait_for 50 has_window_of "$first"
    check "back, it offers no maximize" offers_no_maximize "$(window_of "$first")"
    import -window root "$out/plasma-host-gone.png"
    ;;
esac

if [ ${#failures[@]} -gt 0 ]; then
    echo "${#failures[@]} rules failed; program log:"
    tail -n 20 "$work/program.log"
    exit 1
fi
echo "all rules hold ($scenario)"
