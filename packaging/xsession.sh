# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the checks and measurements that need a real display: a private Xvfb on a display
# number it picks itself, openbox as window manager, tint2 as taskbar and notification area, and a
# private HOME and XDG_RUNTIME_DIR, so nothing is written into the user's own.
#   xsession_start <folder>   starts it all, exports DISPLAY, HOME and XDG_RUNTIME_DIR
#   xsession_stop             ends what xsession_start started
xs_pids=()

xsession_start() {
  xs_dir=$1
  mkdir -p "$xs_dir/home" "$xs_dir/runtime"
  chmod 700 "$xs_dir/runtime"
  export HOME="$xs_dir/home" XDG_RUNTIME_DIR="$xs_dir/runtime"
  unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$xs_dir/display" >"$xs_dir/xvfb.log" 2>&1 &
  xs_pids+=($!)
  local i
  for i in $(seq 100); do
    [ -s "$xs_dir/display" ] && break
    sleep 0.1
  done
  [ -s "$xs_dir/display" ] || { echo "Xvfb did not start"; cat "$xs_dir/xvfb.log"; return 1; }
  export DISPLAY=":$(tr -d '\n' <"$xs_dir/display")"
  openbox >"$xs_dir/openbox.log" 2>&1 &
  xs_pids+=($!)
  tint2 >"$xs_dir/tint2.log" 2>&1 &
  xs_pids+=($!)
  # Ready when the window manager has announced itself and the panel is on screen.
  for i in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
      xdotool search --onlyvisible --class tint2 >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the window manager or the panel did not start on $DISPLAY"
  return 1
}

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
