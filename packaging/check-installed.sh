#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the installed program in an empty folder on a private X display and checks it as a user
# would meet it: the window appears (after the start-up message about the missing settings file,
# which is answered), the Exit button ends the program, and no file has been written.
# Usage: packaging/check-installed.sh <program> [screenshot.png]
set -euo pipefail
program=$1
shot=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xsession.sh
. "$here/xsession.sh"
title='^Nightglow 3\.2$'
work=$(mktemp -d)
pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  xsession_stop
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "nightglow-check: FAILED: $*"; exit 1; }

[ -x "$program" ] || fail "$program is not an installed program"
xsession_start "$work/x"
mkdir "$work/run"
start=$EPOCHREALTIME
(cd "$work/run" && exec "$program") >"$work/program.log" 2>&1 &
pid=$!

# Wait for the 800 x 480 window; a smaller window with the same title is the message box.
window= answered=0
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || { cat "$work/program.log"; fail "the program ended before its window appeared"; }
  for id in $(xsession_windows "$title"); do
    if [ "$(xsession_size "$id")" = "800 480" ]; then
      window=$id
    elif [ $answered -lt 3 ]; then
      xdotool windowactivate --sync "$id" key Return 2>/dev/null || true
      answered=$((answered + 1))
    fi
  done
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { cat "$work/program.log"; fail "no 800x480 window titled \"Nightglow 3.2\" within 30 s"; }
appeared=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
echo "window $window appeared after ${appeared}s; message boxes answered: $answered"
xprop -id "$window" _NET_WM_STATE WM_CLASS || true

# Let the first animation arrive, then take the picture of the window.
sleep 4
if [ -n "$shot" ]; then
  import -window "$window" "$shot" && echo "screenshot: $shot"
fi

# The Exit picture button lies at 741, 19 (50 x 20) in the window.
xdotool mousemove --window "$window" 766 29 sleep 0.2 click 1
ended=
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    ended=1
    break
  fi
  sleep 0.1
done
[ -n "$ended" ] || fail "the program still runs 10 s after Exit was clicked"
rc=0
wait "$pid" || rc=$?
pid=
cat "$work/program.log"
[ $rc -eq 0 ] || fail "the program ended with status $rc"
left=$(ls -A "$work/run")
[ -z "$left" ] || fail "the program wrote into its folder without Save: $left"
echo "nightglow-check: window appeared in ${appeared}s, Exit ended the program, nothing written"
