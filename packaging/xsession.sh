# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the checks and measurements that need a real display: a private Xvfb on a display
# number it picks itself, openbox as window manager, tint2 as taskbar and notification area, and a
# private HOME, XDG folders and XDG_RUNTIME_DIR, so nothing is written into the user's own.
#   xsession_home <folder>           only the private HOME and XDG folders, exported
#   xsession_start <folder> [opts]   xsession_home, then the X server, openbox and (unless told
#                                    otherwise) tint2; exports DISPLAY. Logs go into <folder>.
#       --screen WxH   the screen's size (1280x800)
#       --no-panel     no tint2: the caller starts its own panel, or none
#       --keep-bus     keep the caller's session bus (by default the session has none)
#       --mutter       mutter (GNOME's window manager) instead of openbox
#       --no-key-repeat  a held key does not repeat (its first repeat a minute away): a check that
#                      holds a key on a loaded machine gets one press and one release
#   xsession_panel [config]          starts tint2 (with that config file) and waits until it shows;
#                                    its pid is in $xs_panel_pid
#   xsession_own <pid>...            processes xsession_stop ends too, before the session's own
#   xsession_stop                    ends them all, the last started first
#   wait_for <tenths> <command>...   waits until the command succeeds, up to that many tenths of a
#                                    second by the clock (however long each try takes)
# Every wait is generous: on a loaded machine an X server or window manager may take seconds.
xs_pids=()
xs_panel_pid=

wait_for() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 100000))
  shift
  while :; do
    "$@" >/dev/null 2>&1 && return 0
    [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

xsession_home() {
  xs_dir=$1
  export HOME="$xs_dir/home" XDG_RUNTIME_DIR="$xs_dir/runtime" XDG_CONFIG_HOME="$xs_dir/home/.config"
  export XDG_CACHE_HOME="$xs_dir/home/.cache" XDG_DATA_HOME="$xs_dir/home/.local/share"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
}

xs_xvfb_settled() { test -s "$xs_dir/display" || ! kill -0 "$xs_xvfb_pid" 2>/dev/null; }
xs_xvfb_up() {
  kill -0 "$xs_xvfb_pid" 2>/dev/null && xprop -display ":$(head -n1 "$xs_dir/display")" -root >/dev/null 2>&1
}

xsession_start() {
  local screen=1280x800 panel=1 keep_bus=0 repeat=() attempt wm=(openbox)
  xsession_home "$1"
  shift
  while [ $# -gt 0 ]; do
    case $1 in
    --screen) screen=$2; shift ;;
    --no-panel) panel=0 ;;
    --keep-bus) keep_bus=1 ;;
    --mutter) wm=(mutter --x11 --replace) ;;
    --no-key-repeat) repeat=(-ardelay 60000 -arinterval 60000) ;;
    *) echo "xsession_start: unknown option $1"; return 2 ;;
    esac
    shift
  done
  [ "$keep_bus" = 1 ] || unset DBUS_SESSION_BUS_ADDRESS

  # A free display number, chosen by the server itself. On a machine shared with other X servers
  # starting at the same moment, a server may lose its number to another, or the window manager
  # fail to reach a server that has just come up: start the pair again, on a new number.
  local why=
  for attempt in 1 2 3; do
    : >"$xs_dir/display"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp "${repeat[@]}" 3>"$xs_dir/display" </dev/null >"$xs_dir/xvfb.log" 2>&1 &
    xs_xvfb_pid=$!
    # No use waiting for a number from a server that has ended.
    wait_for 600 xs_xvfb_settled
    if test -s "$xs_dir/display" && wait_for 300 xs_xvfb_up; then
      DISPLAY=":$(head -n1 "$xs_dir/display")"
      export DISPLAY
      "${wm[@]}" </dev/null >"$xs_dir/openbox.log" 2>&1 &
      xs_wm_pid=$!
      # Ready when the window manager has announced itself; no use waiting once it has ended.
      wait_for 600 xs_wm_settled
      if xs_wm_up; then
        xs_pids+=("$xs_xvfb_pid" "$xs_wm_pid")
        why=
        break
      fi
      why="${wm[0]} did not start on $DISPLAY: $(cat "$xs_dir/openbox.log")"
      kill "$xs_wm_pid" 2>/dev/null || true
      wait "$xs_wm_pid" 2>/dev/null || true
    else
      why="Xvfb did not start: $(cat "$xs_dir/xvfb.log")"
    fi
    kill "$xs_xvfb_pid" 2>/dev/null || true
    wait "$xs_xvfb_pid" 2>/dev/null || true
  done
  [ -z "$why" ] || { echo "$why (after $attempt attempts)"; return 1; }
  [ "$panel" = 0 ] || xsession_panel '' # tint2's own configuration
}

# openbox runs and has announced itself; settled when it has, or has ended.
xs_wm_up() { kill -0 "$xs_wm_pid" 2>/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
xs_wm_settled() { xs_wm_up || ! kill -0 "$xs_wm_pid" 2>/dev/null; }

xsession_panel() {
  tint2 ${1:+-c "$1"} </dev/null >>"$xs_dir/tint2.log" 2>&1 &
  xs_panel_pid=$!
  xs_pids+=("$xs_panel_pid")
  wait_for 600 xdotool search --onlyvisible --class tint2 ||
    { echo "tint2 did not start on $DISPLAY: $(cat "$xs_dir/tint2.log")"; return 1; }
}

xsession_own() { xs_pids+=("$@"); }

xsession_stop() {
  local i
  for ((i = ${#xs_pids[@]} - 1; i >= 0; i--)); do
    kill "${xs_pids[i]}" 2>/dev/null || true
    wait "${xs_pids[i]}" 2>/dev/null || true
  done
  xs_pids=()
}

# The visible top-level windows titled exactly "$1" (a regular expression is taken as is).
xsession_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }

# "W H" of a window.
xsession_size() {
  xdotool getwindowgeometry --shell "$1" 2>/dev/null | awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w, h }'
}
