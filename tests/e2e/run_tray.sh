#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a private X display with openbox, in the ways a desktop's notification area
# comes, goes or is missing, and with more than one start. One scenario per run:
#   late-panel     starts hidden before the panel is up; the panel comes after the start-up's first
#                  tick (which must not hide the window into nothing): the window goes
#                  into its notification area and has no taskbar entry
#   panel-killed   hidden in the notification area when the panel is killed: the window comes back;
#                  the panel restarted: the window goes back into it
#   no-tray        a panel without a notification area: the window has a taskbar entry, minimizing
#                  from the title bar and Hide both keep it, and the entry brings the window back; a
#                  panel with a notification area replaces it: the minimized window moves into it
#   second-start   a second start in the same folder brings the window forward and ends with status
#                  0; a start in another folder runs on its own; a copy killed with SIGKILL does not
#                  block the next start
#   sni-panel      the same as late-panel and panel-killed with xfce4-panel on a session bus, whose
#                  notification area takes icons over StatusNotifierItem as well as XEmbed (skipped
#                  without it)
# The taskbar entries are seen on the screen: the panel draws each task button in a colour nothing
# else on the screen has. Screenshots go to the output folder.
# usage: run_tray.sh <program> <output folder> <scenario>
set -uo pipefail

scenario=$3
# shellcheck source=windows.sh
. "$(dirname "$(readlink -f "$0")")/windows.sh"
# shellcheck source=tray_session.sh
. "$(dirname "$(readlink -f "$0")")/tray_session.sh"
e2e_needs Xvfb openbox tint2 xdotool xprop xwininfo import convert
[ "$scenario" = sni-panel ] && e2e_needs dbus-run-session dbus-send xfce4-panel

if [ "$scenario" = sni-panel ] && [ -z "${NIGHTGLOW_E2E_WORK:-}" ]; then
    e2e_rerun_on_own_bus "$0" "$@"
fi

e2e_setup "$1" "$(readlink -f "$2")/$scenario"
e2e_tag=$scenario

# The panel comes later, in the scenario's own configuration. Within the private session bus
# started above, that bus is kept.
xsession_start "$work" --no-panel ${NIGHTGLOW_E2E_WORK:+--keep-bus} || fail "no X session"
say "display $DISPLAY"

# A panel along the bottom: task buttons in pure magenta, with ("TS") or without ("T") a
# notification area.
panel_config() {
    cat <<EOF
rounded = 0
border_width = 0
background_color = #000000 100
border_color = #000000 100
background_color_hover = #000000 100
border_color_hover = #000000 100
background_color_pressed = #000000 100
border_color_pressed = #000000 100
rounded = 0
border_width = 0
background_color = #ff00ff 100
border_color = #ff00ff 100
background_color_hover = #ff00ff 100
border_color_hover = #ff00ff 100
background_color_pressed = #ff00ff 100
border_color_pressed = #ff00ff 100
panel_items = $1
panel_size = 100% 30
panel_position = bottom center horizontal
panel_background_id = 1
panel_window_name = tint2
disable_transparency = 1
mouse_effects = 0
taskbar_mode = single_desktop
taskbar_background_id = 0
taskbar_active_background_id = 0
task_text = 0
task_icon = 0
task_maximum_size = 60 30
task_background_id = 2
task_active_background_id = 2
task_urgent_background_id = 2
task_iconified_background_id = 2
mouse_left = toggle_iconify
systray_padding = 0 4 2
systray_background_id = 0
systray_icon_size = 24
EOF
}
panel_config TS >"$work/tint2-tray.rc"
panel_config T >"$work/tint2-taskbar.rc"

tint2_pid=
start_panel() {
    xsession_panel "$work/tint2-$1.rc" || fail "tint2 did not start"
    tint2_pid=$xs_panel_pid
}
panel_window() { xdotool search --classname tint2 2>/dev/null | head -n1; }

# Viewable top-level windows of the program's main window size, one id per line.
main_windows() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Nightglow 3\.2$' 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        [ "$(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = 800x480 ] && echo "$id"
    done
}
main_window() { main_windows | head -n1; }
has_main_window() { [ -n "$(main_window)" ]; }
no_main_window() { [ -z "$(main_window)" ]; }
# Icons embedded in the panel's notification area.
tray_icons() { local p; p=$(panel_window); [ -n "$p" ] && xwininfo -tree -id "$p" 2>/dev/null | grep -c '"nightglow"'; }
tray_embedded() { [ "$(tray_icons)" -ge 1 ]; }
icons_are() { local n; n=$(tray_icons); [ "${n:-0}" -eq "$1" ] || { echo "${n:-no} icons in the notification area"; return 1; }; }
# Pixels of task buttons in the panel.
task_pixels() {
    import -window root "$work/screen.png" 2>/dev/null || { echo 0; return; }
    convert "$work/screen.png" -crop 1280x30+0+770 +repage txt:- | grep -ci '#FF00FF'
}
has_taskbar_entry() { local n; n=$(task_pixels); [ "$n" -gt 100 ] || { echo "$n task-button pixels in the panel"; return 1; }; }
no_taskbar_entry() { local n; n=$(task_pixels); [ "$n" -eq 0 ] || { echo "$n task-button pixels in the panel"; return 1; }; }
# What a failed wait shows besides the program's windows.
e2e_scene_more() { echo "notification area icons: $(tray_icons); task-button pixels: $(task_pixels)"; }
skips_taskbar() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# The top-level window under which the client window $1 is framed.
frame_of() { xwininfo -tree -id "$1" | awk '/Parent window id:/ {print $4; exit}'; }
# Clicks the window manager's minimize button of window $1 (openbox: left of the close button).
click_minimize() {
    local frame x y w
    frame=$(frame_of "$1")
    eval "$(xwininfo -id "$frame" | awk '/Absolute upper-left X:/ {print "x=" $4} /Absolute upper-left Y:/ {print "y=" $4} /Width:/ {print "w=" $2}')"
    xdotool mousemove $((x + w - 44)) $((y + 10)) click 1
}

case "$scenario" in
late-panel)
    settings_folder "$work/a" 1
    start_program "$work/a"
    wait_until 120 "the window did not show at start-up" has_main_window
    win=$(main_window)
    say "no panel at the first tick"
    wait_until 120 "with no notification area yet, the window went away at the first tick" first_tick_done "$win"
    has_main_window || fail "with no notification area yet, the window went away after the first tick"
    iconic "$win" && fail "the window was minimized while waiting for a notification area"
    say "the panel after the program's first tick"
    start_panel tray
    wait_until 120 "the icon did not come into the late panel's notification area" tray_embedded
    wait_until 30 "the window did not hide into the late notification area" no_main_window
    wait_until 30 "the hidden window has a taskbar entry" no_taskbar_entry
    import -window root "$out/late-panel-hidden.png"
    kill -0 "$app" || fail "the program ended"
    ;;

panel-killed)
    start_panel tray
    settings_folder "$work/a" 1
    start_program "$work/a"
    wait_until 120 "no icon in the notification area" tray_embedded
    wait_until 120 "the window did not hide into the notification area" no_main_window
    say "panel killed"
    kill -KILL "$tint2_pid"
    wait "$tint2_pid" 2>/dev/null
    wait_until 30 "the window did not come back when the notification area went" has_main_window
    win=$(main_window)
    iconic "$win" && fail "the window came back minimized, with no taskbar to reach it from"
    import -window root "$out/panel-killed-back.png"
    say "panel restarted"
    start_panel tray
    wait_until 120 "the icon did not come into the restarted panel" tray_embedded
    wait_until 30 "the window did not go back into the restarted panel's notification area" no_main_window
    wait_until 30 "the hidden window has a taskbar entry" no_taskbar_entry
    ;;

no-tray)
    start_panel taskbar
    settings_folder "$work/a" 0
    start_program "$work/a"
    wait_until 120 "the window did not appear" has_main_window
    win=$(main_window)
    # With no notification area the taskbar is the one way back to a covered window.
    wait_until 30 "without a notification area the shown window has no taskbar entry" has_taskbar_entry
    skips_taskbar "$win" && fail "without a notification area the shown window asks to be off the taskbar"
    say "minimized from the title bar"
    # The frame may still be settling into place: a click that missed the button is tried again.
    for attempt in 1 2 3; do
        wait_until 30 "the window did not settle in its place" settled "$(frame_of "$win")"
        click_minimize "$win"
        within 10 iconic "$win" && break
    done
    wait_until 30 "the title bar's minimize button did not minimize the window" iconic "$win"
    wait_until 30 "minimized from the title bar without a notification area, the window has no taskbar entry" has_taskbar_entry
    skips_taskbar "$win" && fail "the minimized window still asks to be off the taskbar"
    import -window root "$out/no-tray-minimized.png"
    say "back from the taskbar"
    xdotool mousemove 30 785 click 1
    wait_until 30 "the taskbar entry did not bring the window back" has_main_window
    win=$(main_window)
    wait_until 30 "without a notification area the restored window has no taskbar entry" has_taskbar_entry
    skips_taskbar "$win" && fail "without a notification area the restored window lost its taskbar entry"
    say "Hide"
    wait_until 30 "the window did not settle in its place after the window manager's animation" settled "$win"
    xdotool mousemove --window "$win" 705 28 click 1
    wait_until 30 "without a notification area, Hide did not minimize the window" iconic "$win"
    wait_until 30 "after Hide without a notification area the taskbar shows no entry" has_taskbar_entry
    import -window root "$out/no-tray-hide.png"
    say "a notification area comes"
    kill "$tint2_pid"
    wait "$tint2_pid" 2>/dev/null
    start_panel tray
    wait_until 120 "the icon did not come into the new notification area" tray_embedded
    wait_until 30 "the window minimized for want of a notification area did not move into it" no_main_window
    wait_until 30 "the window moved into the notification area but kept its taskbar entry" no_taskbar_entry
    iconic "$win" && fail "the window stayed minimized instead of going into the notification area"
    say "Open from the icon's menu"
    icon=$(xwininfo -tree -id "$(panel_window)" | awk '/"nightglow"/ {print $1; exit}')
    open_icon_menu "$icon"
    xdotool key Down Return
    wait_until 30 "\"Open\" did not bring the window back" has_main_window
    win=$(main_window)
    iconic "$win" && fail "\"Open\" brought the window back minimized"
    skips_taskbar "$win" || fail "the window came back from the icon with a taskbar entry"
    import -window root "$out/no-tray-open.png"
    ;;

second-start)
    start_panel tray
    settings_folder "$work/a" 1
    start_program "$work/a"
    first=$app
    wait_until 120 "no icon in the notification area" tray_embedded
    wait_until 120 "the window did not hide into the notification area" no_main_window
    say "second start in the same folder"
    start_program "$work/a"
    second=$app
    wait_until 120 "the second start kept running" ended "$second"
    wait "$second"; status=$?
    [ "$status" -eq 0 ] || fail "the second start ended with status $status"
    wait_until 30 "the second start did not bring the hidden window forward" has_main_window
    kill -0 "$first" || fail "the first copy ended"
    [ "$(tray_icons)" -eq 1 ] || fail "$(tray_icons) icons in the notification area"
    win_a=$(main_window)
    say "a start in another folder"
    settings_folder "$work/b" 0
    start_program "$work/b"
    other=$app
    two_windows() { [ "$(main_windows | wc -l)" -eq 2 ]; }
    wait_until 120 "the start in another folder showed no window of its own" two_windows
    wait_until 30 "the start in another folder has no icon of its own" icons_are 2
    kill -0 "$other" || fail "the start in another folder ended"
    say "the covered window comes forward"
    top_window() { xprop -root _NET_CLIENT_LIST_STACKING | awk '{print $NF}'; }
    on_top() { [ "$(printf '%d' "$(top_window)")" -eq "$(printf '%d' "$1")" ]; }
    not_on_top() { ! on_top "$1"; }
    wait_until 30 "the window of the other folder did not come up over the first" not_on_top "$win_a"
    start_program "$work/a"
    wait_until 120 "the third start kept running" ended "$app"
    wait "$app"; status=$?
    [ "$status" -eq 0 ] || fail "the third start ended with status $status"
    wait_until 30 "the running window was not raised" on_top "$win_a"
    import -window root "$out/second-start-raised.png"
    say "a copy killed with SIGKILL"
    kill -KILL "$first"
    wait "$first" 2>/dev/null
    wait_until 30 "the killed copy's icon stayed" icons_are 1
    start_program "$work/a"
    wait_until 120 "the start after a crash did not run" icons_are 2
    kill -0 "$app" || fail "the start after a crash ended: the stale lock blocked it"
    ;;

sni-panel)
    mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
    cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=640;y=785"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
    <property name="plugin-2" type="string" value="systray"/>
  </property>
</channel>
EOF
    # The icon as the panel holds it: an item registered with the watcher, or a window docked in
    # the panel's XEmbed area; the log tells which.
    # (An icon docked over XEmbed is the program's one small window of its class in the tree.)
    xembed_icons() { xwininfo -root -tree | grep '("nightglow" "Nightglow")' | grep -vc ' 800x480+'; }
    panel_has_icon() { [ "$(sni_items)" -ge 1 ] || [ "$(xembed_icons)" -ge 1 ]; }
    host_up() { watcher IsStatusNotifierHostRegistered | grep -q 'boolean true'; }
    start_xfce_panel() {
        xfce4-panel </dev/null >>"$work/xfce4-panel.log" 2>&1 &
        panel_pid=$!
        xsession_own "$panel_pid"
        wait_until 120 "xfce4-panel's notification area did not come up" host_up
    }
    settings_folder "$work/a" 1
    start_program "$work/a"
    wait_until 120 "the window did not show at start-up" has_main_window
    wait_until 120 "with no notification area yet, the window went away at the first tick" first_tick_done "$(main_window)"
    has_main_window || fail "with no notification area yet, the window went away after the first tick"
    say "xfce4-panel after the program's first tick"
    start_xfce_panel
    e2e_scene_more() { echo "$(sni_items) items registered; the program's windows in the tree:"; xwininfo -root -tree | grep -i nightglow | head -5; }
    wait_until 120 "the icon did not come into the late panel" panel_has_icon
    wait_until 30 "the window did not hide into the late panel" no_main_window
    # The panel takes its X11 tray selection and its watcher's name on the bus in either order, and
    # Qt gives the icon the kind it finds there when the icon is made: both kinds show in this panel.
    say "icon: $(sni_items) StatusNotifierItem, $(xembed_icons) XEmbed"
    import -window root "$out/sni-hidden.png"
    say "panel killed"
    kill -KILL "$panel_pid"
    wait "$panel_pid" 2>/dev/null
    wait_until 30 "the window did not come back when the panel went" has_main_window
    iconic "$(main_window)" && fail "the window came back minimized"
    say "panel restarted"
    start_xfce_panel
    wait_until 120 "the icon did not come into the restarted panel" panel_has_icon
    wait_until 30 "the window did not go back into the restarted panel" no_main_window
    say "icon: $(sni_items) StatusNotifierItem, $(xembed_icons) XEmbed"
    import -window root "$out/sni-hidden-again.png"
    ;;

*)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac

echo "PASS ($scenario)"
