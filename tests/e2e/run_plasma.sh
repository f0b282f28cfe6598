#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a private X display and session bus set up as Plasma on X11 is while the user
# logs in: KDE's background service's StatusNotifierItem watcher (fake_sni.py watcher), which says a
# host is registered with no panel up, and a bridge that holds the X11 tray selection and shows
# nothing (tray_bridge, as xembedsniproxy). One scenario per run:
#   login-race   the program starts hidden before the panel: neither counts, so the window stays
#                shown past the first tick; the panel's host comes: the icon registers over
#                StatusNotifierItem and the window hides into it; the host killed with SIGKILL: the
#                window comes back; the host again: the window goes back
#   panel-first  the panel's host is up before the program: Hide puts the window into it, the icon
#                over StatusNotifierItem; the host killed with SIGKILL: the window comes back
#   undeclared-watcher
#                not Plasma: a watcher of its own with its host, which leaves its properties out of
#                its description, so that Qt gives the icon the XEmbed kind whatever it answers;
#                no tray selection. Nothing shows that icon: Hide minimizes the window.
# In none does the icon dock with the bridge.
# usage: run_plasma.sh <program> <output folder> <scenario> <tray_bridge>
set -uo pipefail

scenario=$3
bridge=${4:-}
here=$(dirname "$(readlink -f "$0")")
# shellcheck source=windows.sh
. "$here/windows.sh"
e2e_needs Xvfb openbox xdotool xprop xwininfo import convert dbus-run-session dbus-send
[ -n "$bridge" ] && [ -x "$bridge" ] || { echo "skipped: tray_bridge was not built"; exit 77; }
/usr/bin/python3 -c 'import dbus, gi.repository.GLib' 2>/dev/null || { echo "skipped: python3-dbus is not installed"; exit 77; }
case $scenario in
login-race | panel-first | undeclared-watcher) ;;
*) echo "unknown scenario $scenario"; exit 2 ;;
esac

# A session bus of its own, as every desktop session has.
[ -n "${NIGHTGLOW_E2E_WORK:-}" ] || e2e_rerun_on_own_bus "$0" "$@"

e2e_setup "$1" "$(readlink -f "$2")/plasma-$scenario"
e2e_tag=plasma-$scenario
# shellcheck source=tray_session.sh
. "$here/tray_session.sh"
xsession_start "$work" --no-panel --keep-bus || fail "no X session"
say "display $DISPLAY"

bridge_log=$work/bridge.log
: >"$bridge_log"
if [ "$scenario" = undeclared-watcher ]; then
    /usr/bin/python3 "$here/fake_sni.py" watcher-undeclared </dev/null >>"$work/watcher.log" 2>&1 &
    xsession_own $!
else
    "$bridge" </dev/null >"$bridge_log" 2>&1 &
    xsession_own $!
    /usr/bin/python3 "$here/fake_sni.py" watcher </dev/null >>"$work/watcher.log" 2>&1 &
    xsession_own $!
    bridge_holds() { grep -q '^holding' "$bridge_log" || { echo "the bridge said: $(cat "$bridge_log")"; return 1; }; }
    wait_until 60 "the bridge did not take the tray selection" bridge_holds
fi
watcher_says_host() { watcher IsStatusNotifierHostRegistered | grep -q 'boolean true'; }
wait_until 60 "the watcher did not come up: $(cat "$work/watcher.log")" watcher_says_host
never_docked() {
    ! grep -q '^docked' "$bridge_log" || fail "the icon docked over XEmbed with the bridge, which shows nothing"
}

host_pid=
start_host() {
    /usr/bin/python3 "$here/fake_sni.py" host </dev/null >>"$work/host.log" 2>&1 &
    host_pid=$!
    xsession_own "$host_pid"
    wait_until 60 "the panel's host did not come up: $(cat "$work/host.log")" host_on_bus
}
host_on_bus() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames |
        grep -q 'org\.kde\.StatusNotifierHost-'
}
kill_host() {
    kill -KILL "$host_pid"
    wait "$host_pid" 2>/dev/null
}
e2e_scene_more() { echo "items registered with the watcher: $(sni_items); the bridge said: $(tr '\n' ' ' <"$bridge_log")"; }

case $scenario in
login-race)
    settings_folder "$work/a" 1
    start_program "$work/a"
    wait_until 120 "the window did not show at start-up" has_main_window
    win=$(main_window)
    say "the first tick, with kded's watcher and the bridge but no panel"
    wait_until 120 "the window went away at the first tick, into a tray that shows nothing" first_tick_done "$win"
    has_main_window || fail "the window went away after the first tick, into a tray that shows nothing"
    iconic "$win" && fail "the window was minimized while waiting for a notification area"
    [ "$(sni_items)" -eq 0 ] || fail "an icon registered with a watcher that has no host"
    never_docked
    say "the panel's host comes"
    start_host
    wait_until 60 "the icon did not register over StatusNotifierItem when the panel came" has_sni_item
    wait_until 60 "the window did not hide into the panel that came" no_main_window
    never_docked
    say "the panel killed"
    kill_host
    wait_until 30 "the hidden window did not come back when the panel was killed" has_main_window
    iconic "$(main_window)" && fail "the window came back minimized"
    import -window root "$out/panel-killed.png"
    say "the panel again"
    start_host
    wait_until 60 "the window did not go back into the restarted panel" no_main_window
    wait_until 60 "no icon registered with the restarted panel" has_sni_item
    never_docked
    ;;

panel-first)
    start_host
    settings_folder "$work/a" 0
    start_program "$work/a"
    wait_until 120 "the window did not show" has_main_window
    wait_until 120 "the icon did not register over StatusNotifierItem" has_sni_item
    win=$(main_window)
    say "Hide"
    wait_until 30 "the window did not settle in its place" settled "$win"
    xdotool mousemove --window "$win" 705 28 click 1
    wait_until 30 "Hide did not put the window into the panel" no_main_window
    never_docked
    say "the panel killed"
    kill_host
    wait_until 30 "the hidden window did not come back when the panel was killed" has_main_window
    iconic "$(main_window)" && fail "the window came back minimized"
    import -window root "$out/panel-killed.png"
    ;;

undeclared-watcher)
    start_host
    settings_folder "$work/a" 0
    start_program "$work/a"
    wait_until 120 "the window did not show at start-up" has_main_window
    win=$(main_window)
    say "Hide"
    wait_until 30 "the window did not settle in its place" settled "$win"
    xdotool mousemove --window "$win" 705 28 click 1
    wait_until 30 "Hide did not minimize the window, with an icon that nothing shows" iconic "$win"
    [ "$(sni_items)" -eq 0 ] || fail "the icon registered over StatusNotifierItem, which Qt does not pick here"
    ;;
esac

echo "PASS (plasma-$scenario)"
