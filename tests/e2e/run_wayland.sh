#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on Qt's wayland platform under sway (headless, software rendering), with waybar's
# tray module as the notification area over StatusNotifierItem on a private session bus:
#   - the window's app_id is the desktop entry's id, and the start shows one window, no other
#     (on Wayland, with an X server named: sway draws the title bars itself);
#   - after the output's scale goes from 1 to 2, the window looks as one started at 2x (the face
#     and the pictures follow the new ratio), not as a 1x window enlarged;
#   - a second start in the same folder, with a token from sway as a launcher passes it on, marks
#     the running window urgent (sway's default) or gives it the focus (focus_on_window_activation
#     focus);
#   - Hide with no notification area keeps the window reachable, and a tray that comes later
#     takes it (Qt reads the window as not minimized right after minimizing it here);
#   - the left click on the icon (the host's Activate call) opens the window, no menu window.
# sway refuses to run as root: as root, everything runs as the unprivileged user 65534 with a
# runtime folder of its own. Screenshots (grim) go to the output folder.
# NIGHTGLOW_WL_DEBUG=1 logs the program's Wayland requests and events (WAYLAND_DEBUG) into the output folder.
# usage: run_wayland.sh <program> <output folder> [activation_token tool]
set -uo pipefail

program=$(readlink -f "$1")
out=$(readlink -f "$2")/wayland
mkdir -p "$out"

for tool in sway swaymsg grim waybar dbus-run-session gdbus setpriv compare convert python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] \
    || ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 \
    || { echo "skipped: Qt's wayland platform (qt6-wayland) is not installed"; exit 77; }

if [ -z "${NIGHTGLOW_WAYLAND_INNER:-}" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # The program and this script are copied where the unprivileged user may run them: the
    # checkout may lie in a folder only its owner can enter.
    cp "$program" "$work/nightglow"
    cp "$0" "$work/run_wayland.sh"
    [ -n "${3:-}" ] && cp "$3" "$work/activation_token"
    chmod 755 "$work" "$work/nightglow" "$work/run_wayland.sh"
    if [ "$(id -u)" -eq 0 ]; then
        chown 65534:65534 "$work"
        as_user=(setpriv --reuid 65534 --regid 65534 --clear-groups)
    else
        as_user=()
    fi
    mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
    # So is a sanitized build's suppression file.
    if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]*) ]] && [ -r "${BASH_REMATCH[1]}" ]; then
        cp "${BASH_REMATCH[1]}" "$work/lsan.supp"
        LSAN_OPTIONS=${LSAN_OPTIONS/"${BASH_REMATCH[1]}"/$work/lsan.supp}
    fi
    [ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$work"
    # The sanitizers' settings go through, for a sanitized build.
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
        ${ASAN_OPTIONS+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
        ${LSAN_OPTIONS+LSAN_OPTIONS="$LSAN_OPTIONS"} \
        XDG_CONFIG_HOME="$work/config" NIGHTGLOW_WAYLAND_INNER=1 NIGHTGLOW_E2E_WORK="$work" NIGHTGLOW_WL_DEBUG="${NIGHTGLOW_WL_DEBUG:-}" \
        "${as_user[@]}" dbus-run-session -- bash "$work/run_wayland.sh" "$work/nightglow" "$work/shots" "${3:+$work/activation_token}"
    status=$?
    cp -r "$work/shots/wayland/." "$out/" 2>/dev/null; cp "$work"/*.log "$out/" 2>/dev/null; cp "$work/a/out.log" "$out/first-window.log" 2>/dev/null; cp "$work/b/out.log" "$out/second-window.log" 2>/dev/null; cp "$work/c/out.log" "$out/third-window.log" 2>/dev/null
    [ $status -eq 0 ] || { echo "-- logs:"; tail -n 20 "$work"/*.log 2>/dev/null; }
    exit $status
fi

# --- inside: the unprivileged user, its own session bus ---------------------------------------
work=$NIGHTGLOW_E2E_WORK
token_tool=${3:-}
pids=()
cleanup() { local p; for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done; wait 2>/dev/null; }
trap cleanup EXIT
fail() { echo "FAIL (wayland): $*"; ps -o pid,stat,etime,args -p "$(IFS=,; echo "${pids[*]}")" 2>/dev/null; grim "$out/failure.png" 2>/dev/null; swaymsg -t get_tree >"$out/failure-tree.json" 2>/dev/null; exit 1; }
say() { echo "-- $*"; }
# A fault that leaves the rest worth checking: counted, and the run fails at its end.
failures=0
fault() { echo "FAIL (wayland): $*"; failures=$((failures + 1)); }
wait_for() { local tenths=$1 i; shift; for ((i = 0; i < tenths; i++)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }

# The windows sway shows, one line each: pid app_id focused x y width height (output pixels
# are logical ones here: sway gives the tree in logical coordinates).
views() {
    swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid") and n.get("type") in ("con", "floating_con"):
        r = n["rect"]
        print(n["pid"], n.get("app_id"), int(n.get("focused", False)), r["x"], r["y"], r["width"], r["height"], int(n.get("urgent", False)))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}
view_of() { views | awk -v pid="$1" '$1 == pid'; }
focused_pid() { views | awk '$3 == 1 { print $1 }'; }
has_view() { [ -n "$(view_of "$1")" ]; }
no_view() { [ -z "$(view_of "$1")" ]; }
count_views() { views | awk -v pid="$1" '$1 == pid' | wc -l; }

mkdir -p "$out" "$XDG_CONFIG_HOME"
cat >"$work/sway.conf" <<'EOF'
output HEADLESS-1 resolution 2560x1600 position 0 0 scale 1
xwayland disable
default_border none
default_floating_border none
EOF
export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)
sock_ready() { ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock >/dev/null 2>&1 && ls "$XDG_RUNTIME_DIR"/wayland-* >/dev/null 2>&1; }
wait_for 150 sock_ready || fail "sway did not start: $(tail -n 5 "$work/sway.log")"
SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -n1)
WAYLAND_DISPLAY=$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-* | grep -v '\.lock$' | head -n1)")
export SWAYSOCK WAYLAND_DISPLAY
unset DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
wait_for 50 swaymsg -t get_outputs || fail "sway does not answer"
say "sway on $WAYLAND_DISPLAY"

# A settings file for a fixed place (59°N, 18°E) and time zone; line 11: start minimized.
settings() { printf '59\r\n181\r\n0\r\n12\r\n0\r\n0\r\n0\r\n00\r\n00\r\n0\r\n%s\r\n0\r\n' "$2" >"$1/mfpref.ini"; }
# The program is told of an X server (one that is not there): sway draws the title bars itself, so
# the program must stay on Wayland, which it finds out by asking sway for its globals.
start() { # folder; the pid goes into $started
    (cd "$1" && if [ -n "$NIGHTGLOW_WL_DEBUG" ]; then export WAYLAND_DEBUG=1; fi && DISPLAY=:nightglow-none exec "$program" >"$1/out.log" 2>&1) &
    started=$!
    pids+=("$started")
}
window_shot() { # pid file: the window's rectangle at the output's present scale
    local v
    v=$(view_of "$1")
    [ -n "$v" ] || return 1
    read -r _ _ _ x y w h _ <<<"$v"
    grim -g "$x,$y ${w}x$h" "$2"
}
# A picture of the window once it stands still: two shots a second apart agree (the phase
# picture's animation is over and a window made anew is drawn). Fails after a minute.
# A window being made anew has no view for a moment: that is a shot not yet taken.
steady_shot() { # pid file
    local deadline=$((SECONDS + 60))
    rm -f "$2.before.png"
    while :; do
        if window_shot "$1" "$2"; then
            if [ -f "$2.before.png" ] && [ "$(compare -metric AE "$2.before.png" "$2" null: 2>&1)" = 0 ]; then
                rm -f "$2.before.png"
                return 0
            fi
            mv "$2" "$2.before.png"
        else
            rm -f "$2.before.png"
        fi
        [ $SECONDS -lt $deadline ] || { rm -f "$2.before.png"; return 1; }
        sleep 1
    done
}
# Pixels that differ between two pictures of the same size in a region given in logical pixels
# (at 2x each is two by two).
differ() { # a b WxH+X+Y
    local g=$3 w h x y
    IFS='x+' read -r w h x y <<<"$g"
    local crop="$((2 * w))x$((2 * h))+$((2 * x))+$((2 * y))"
    convert "$1" -crop "$crop" +repage "$work/crop-a.png" && convert "$2" -crop "$crop" +repage "$work/crop-b.png" \
        && compare -metric AE "$work/crop-a.png" "$work/crop-b.png" null: 2>&1
}

# --- the first window --------------------------------------------------------------------------
mkdir -p "$work/a" "$work/b" "$work/c"
settings "$work/a" 0
start "$work/a"
a=$started
wait_for 150 has_view "$a" || fail "the window never showed: $(cat "$work/a/out.log")"
read -r _ app_id _ _ _ w h _ <<<"$(view_of "$a")"
say "window: app_id $app_id, ${w}x$h"
# The desktop entry is packaging/org.nightglow.Nightglow.desktop.
[ "$app_id" = org.nightglow.Nightglow ] || fault "app_id is '$app_id', not the desktop entry's id org.nightglow.Nightglow"
[ "$(count_views "$a")" -eq 1 ] || fail "the start shows more than one window: $(views)"
steady_shot "$a" "$out/window-1x.png" || fail "no steady screenshot at 1x"

# --- the output's scale goes to 2 ----------------------------------------------------------------
swaymsg output HEADLESS-1 scale 2 >/dev/null || fail "sway cannot scale the output"
steady_shot "$a" "$out/window-changed-2x.png" || fail "no steady screenshot after the change"
# A window started at 2x, in its own folder with the same settings, for comparison.
settings "$work/b" 0
start "$work/b"
b=$started
wait_for 150 has_view "$b" || fail "the second window never showed"
steady_shot "$b" "$out/window-started-2x.png" || fail "no steady screenshot of the window started at 2x"
[ "$(identify -format %w "$out/window-changed-2x.png")" = 1600 ] || fail "the window is not drawn at 2x after the change"
# The phase picture and the Moon's and Sun's lines: the face and the pictures of a window at 2x.
# Only what stays the same in two windows started seconds apart is compared: the captions and the
# day's rise, transit and set times, not the Moon's distance and lit part, which move as they run.
picture=$(differ "$out/window-changed-2x.png" "$out/window-started-2x.png" 300x300+5+5)
moon=$(differ "$out/window-changed-2x.png" "$out/window-started-2x.png" 100x113+698+140)
sun=$(differ "$out/window-changed-2x.png" "$out/window-started-2x.png" 100x104+698+316)
text=$((${moon%%.*} + ${sun%%.*}))
say "after the change, against a start at 2x: $picture pixels of the picture differ, $text of the text"
[ "${picture%%.*}" -lt 2000 ] || fault "the phase picture stays at 1x after the scale change ($picture pixels differ)"
[ "${text%%.*}" -lt 400 ] || fault "the face stays the 1x one after the scale change ($text pixels differ)"
swaymsg output HEADLESS-1 scale 1 >/dev/null
sleep 1

# --- a second start in the first folder, with a launcher's activation token -------------------
b_focused() { [ "$(focused_pid)" = "$b" ]; }
a_focused() { [ "$(focused_pid)" = "$a" ]; }
if [ -z "$token_tool" ]; then
    say "second start: skipped, no tool to ask sway for an activation token (libwayland-dev, wayland-protocols)"
else
    # Both windows were made anew at the scale changes; the other one is given the focus.
    swaymsg "[pid=$b] focus" >/dev/null
    wait_for 50 b_focused || fail "the other window has not the focus: $(views)"
    second_start() {
        local token status
        token=$("$token_tool" org.nightglow.Nightglow) || fail "sway gives no activation token"
        (cd "$work/a" && DISPLAY=:nightglow-none XDG_ACTIVATION_TOKEN=$token exec "$program" >>"$work/second-start.log" 2>&1)
        status=$?
        [ $status -eq 0 ] || fault "the second start ended with status $status"
    }
    a_urgent() { view_of "$a" | awk '$8 == 1' | grep -q .; }
    # sway's own default: a window asking with a valid token is marked urgent.
    second_start
    if wait_for 50 a_urgent; then
        say "second start, sway's default: the running window is marked urgent"
    else
        fault "a second start does not ask for the running window's activation: $(views | tr '\n' ';')"
    fi
    # Where sway is told to give it the focus, the window gets it.
    swaymsg focus_on_window_activation focus >/dev/null
    second_start
    if wait_for 50 a_focused; then
        say "second start, focus_on_window_activation focus: the running window has the focus"
    else
        fault "a second start does not give the running window the focus: $(views | tr '\n' ';')"
    fi
fi

# --- Hide with no notification area, then one comes -------------------------------------------
# Hide is five Tabs from the year list, which has the focus at start; wtype types on sway's
# virtual keyboard.
if command -v wtype >/dev/null; then
    settings "$work/c" 0
    start "$work/c"
    c=$started
    wait_for 150 has_view "$c" || fail "the third window never showed"
    c_focused() { [ "$(focused_pid)" = "$c" ]; }
    wait_for 50 c_focused || fail "the third window has not the focus: $(views)"
    sleep 1.5 # the second start-up phase
    wtype -s 500 -d 50 -k Tab -k Tab -k Tab -k Tab -k Tab -k space
    grim "$out/after-keys.png"
    sleep 1
    has_view "$c" || fault "Hide with no notification area leaves no window to reach"
    want_of_tray=1
else
    say "Hide without a notification area: skipped, wtype is not installed"
    want_of_tray=0
fi

# --- the left click on the icon, with waybar's tray as the notification area --------------------
kill "$b" 2>/dev/null
cat >"$work/waybar.json" <<'EOF'
{ "layer": "top", "position": "top", "height": 30, "modules-right": ["tray"], "tray": { "spacing": 4 } }
EOF
waybar -c "$work/waybar.json" >"$work/waybar.log" 2>&1 &
pids+=($!)
item_of() { # the bus name and path of the StatusNotifierItem of the program with the given pid
    local item owner
    for item in $(gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
        -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems 2>/dev/null |
        grep -o "[^'\[ ]*/StatusNotifierItem"); do
        owner=$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
            -m org.freedesktop.DBus.GetConnectionUnixProcessID "${item%%/*}" 2>/dev/null | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p')
        [ "$owner" = "$1" ] && { echo "$item"; return 0; }
    done
    return 1
}
has_item() { [ -n "$(item_of "$a")" ]; }
wait_for 150 has_item || fail "the icon never registered with waybar's tray: $(tail -n 5 "$work/waybar.log")"
item=$(item_of "$a")
say "icon: $item"
if [ "$want_of_tray" = 1 ]; then
    if wait_for 50 no_view "$c"; then
        say "Hide without a notification area: the tray that came took the window"
    else
        fault "the window put away for want of a notification area stays out when one comes: $(views | tr '\n' ';')"
    fi
fi
grim "$out/tray-1x.png"
# What waybar sends for a left click.
gdbus call --session -d "${item%%/*}" -o "/${item#*/}" -m org.kde.StatusNotifierItem.Activate 10 10 >/dev/null \
    || fail "the icon does not take Activate"
sleep 2
[ "$(count_views "$a")" -eq 1 ] || fault "the left click opened a window of its own: $(views)"
has_view "$a" || fail "the window is gone after the left click"
say "left click: $(count_views "$a") window(s) of the program"
[ $failures -eq 0 ] || exit 1
say "ok"
exit 0
