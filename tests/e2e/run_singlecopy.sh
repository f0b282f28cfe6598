#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The single copy per folder against callers and files that are not a second start of the same
# user, on a private X display with openbox. One scenario per run:
#   hang-up        callers that send "activate" and hang up at once do not end the running copy,
#                  and twenty callers that connect and say nothing do not keep a real second start
#                  from bringing the window forward
#   other-user     (root) without XDG_RUNTIME_DIR, another user (uid 65534) has put, under the names
#                  a copy would once take in /tmp, a lock file, a FIFO, or a lock file and a socket
#                  that answers "ok": each start still opens its window, and the socket hears
#                  nothing; a runtime folder of another user is not written into
#   stale-lock     an empty or garbage file, a dangling link or a FIFO at the lock's name: the next
#                  start takes it over and opens its window
#   message-box    a second start while the start-up's message box is open (and minimized) brings
#                  that box back
#   unwritable     a runtime folder its user cannot write into: two starts in one folder give one
#                  window (as uid 65534 when run as root, whose writes a folder's mode does not stop)
#   bind-mount     (root) one folder reached through two bind mounts: one window
# Scenarios that need root end with 77 ("skipped") otherwise. Screenshots go to the output folder.
# usage: run_singlecopy.sh <program> <output folder> <scenario>
set -uo pipefail

program=$(readlink -f "$1")
out=$(readlink -f "$2")/$3
scenario=$3
here=$(dirname "$(readlink -f "$0")")
mkdir -p "$out"

for tool in Xvfb openbox xdotool xprop xwininfo import; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
# The system's Python, which another user may run too.
python=/usr/bin/python3
[ -x "$python" ] || { echo "skipped: $python is not installed"; exit 77; }
case $scenario in
other-user | bind-mount)
    [ "$(id -u)" -eq 0 ] || { echo "skipped: $scenario needs root (to play another user, or to mount)"; exit 77; }
    command -v setpriv >/dev/null || { echo "skipped: setpriv is not installed"; exit 77; }
    ;;
esac
if [ "$scenario" = bind-mount ] && [ -z "${NIGHTGLOW_E2E_NS:-}" ]; then
    # A mount namespace of its own, so that the bind mount is seen by this run alone.
    if ! { command -v unshare && unshare -m true; } >/dev/null 2>&1; then
        echo "skipped: no mount namespace can be made here"
        exit 77
    fi
    NIGHTGLOW_E2E_NS=1 exec unshare -m --propagation private bash "$0" "$@"
fi

work=$(mktemp -d)
# The other user reaches its own folders inside.
chmod 711 "$work"
# shellcheck source=../../packaging/xsession.sh
. "$here/../../packaging/xsession.sh"
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
    xsession_stop
    [ "$scenario" = bind-mount ] && umount "$work/b" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL ($scenario): $*"; [ -n "${DISPLAY:-}" ] && import -window root "$out/failure.png" 2>/dev/null; exit 1; }
say() { echo "-- $*"; }

xsession_start "$work/session" --no-panel || fail "no X session"
say "display $DISPLAY"
. "$here/windows.sh"
ended() { ! kill -0 "$1" 2>/dev/null; }
running() { kill -0 "$1" 2>/dev/null; }
windows_count() { program_windows | awk '$4 == "NORMAL"' | wc -l; }
windows_are() { [ "$(windows_count)" -eq "$1" ]; }

# A settings folder that starts shown; owned by $2 when given.
settings_folder() {
    mkdir -p "$1"
    printf '59\r\n181\r\n0\r\n12\r\n0\r\n0\r\n0\r\n00\r\n00\r\n0\r\n0\r\n0\r\n' >"$1/mfpref.ini"
    [ -z "${2:-}" ] || chown -R "$2:$2" "$1"
}
# Starts the program in folder $1 (as uid $2 when given); its pid goes into $app.
start_program() {
    if [ -n "${2:-}" ]; then
        (cd "$1" && exec setpriv --reuid="$2" --regid="$2" --clear-groups "$program" </dev/null >>"$work/program.log" 2>&1) &
    else
        (cd "$1" && exec "$program" </dev/null >>"$work/program.log" 2>&1) &
    fi
    app=$!
    pids+=("$app")
}
# A second start in folder $1 must end with status 0 within its own five seconds and more.
second_start_forwards() {
    start_program "$@"
    local second=$app
    wait_for 150 ended "$second" || fail "a second start in $1 kept running"
    wait "$second"
    local status=$?
    [ "$status" -eq 0 ] || fail "a second start in $1 ended with status $status ($(tail -n2 "$work/program.log"))"
}
# The socket a running copy listens on, in the runtime folder $1.
socket_in() { find "$1" -maxdepth 1 -type s -name '*.socket' | head -n1; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'Iconic'; }
not_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'Normal'; }

case "$scenario" in
hang-up)
    settings_folder "$work/a"
    start_program "$work/a"
    first=$app
    wait_for 100 has_main_window || fail "no window"
    wait_for 50 test -n "$(socket_in "$XDG_RUNTIME_DIR")" || fail "no socket in the runtime folder"
    socket=$(socket_in "$XDG_RUNTIME_DIR")
    say "five callers send \"activate\" and hang up"
    "$python" - "$socket" <<'EOF' || fail "the callers could not connect"
import socket, sys
for _ in range(5):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(sys.argv[1])
    s.sendall(b"activate\n")
    s.close()
EOF
    sleep 1.5
    running "$first" || { wait "$first"; fail "the running copy ended (status $?) when a caller hung up"; }
    say "twenty silent callers, then a real second start"
    "$python" - "$socket" >"$work/silent.log" 2>&1 <<'EOF' &
import socket, sys, threading, time
# Each caller connects (waiting for room in the queue, as a plain client does) and says nothing.
def caller():
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(sys.argv[1])
    except OSError:
        return
    time.sleep(12)
for _ in range(20):
    threading.Thread(target=caller, daemon=True).start()
time.sleep(12)
EOF
    silent=$!
    pids+=("$silent")
    sleep 0.5
    second_start_forwards "$work/a"
    running "$first" || fail "the running copy ended"
    windows_are 1 || fail "$(windows_count) windows"
    ;;

other-user)
    settings_folder "$work/a"
    unset XDG_RUNTIME_DIR
    # The names in /tmp a copy of user $uid in folder $1 used to take: the user, then a hash of the
    # user and the folder's path.
    uid=$(id -u)
    stem=/tmp/nightglow-$uid-$(printf '%s\0%s' "$uid" "$(readlink -f "$work/a")" | sha256sum | cut -c1-32)
    as_other() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    clear_names() { rm -rf "$stem.lock" "$stem.lock.rmlock" "$stem.socket"; }
    trap 'clear_names; cleanup' EXIT
    # Each start must open its window, and close it again when told.
    opens_its_window() {
        start_program "$work/a"
        local copy=$app
        wait_for 150 has_main_window || fail "$1: no window (the start $(ended "$copy" && echo "ended: $(tail -n1 "$work/program.log")" || echo "hangs"))"
        kill "$copy"
        wait "$copy" 2>/dev/null
        wait_for 50 no_main_window || fail "$1: the window did not close"
    }
    say "another user's file at the lock's name"
    clear_names
    as_other sh -c "umask 077 && printf 'x' >'$stem.lock'" || fail "the other user could not make its file"
    opens_its_window "another user's lock file"
    say "another user's FIFO at the lock's name"
    clear_names
    as_other mkfifo -m 600 "$stem.lock" || fail "the other user could not make its FIFO"
    opens_its_window "another user's FIFO"
    say "another user's lock and a socket that answers"
    clear_names
    as_other sh -c "umask 077 && printf 'x' >'$stem.lock'"
    as_other "$python" - "$stem.socket" >"$work/impostor.log" 2>&1 <<'EOF' &
import os, socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1])
os.chmod(sys.argv[1], 0o777)
s.listen(4)
s.settimeout(20)
while True:
    try:
        c, _ = s.accept()
    except socket.timeout:
        break
    c.settimeout(1)
    try:
        print("heard", repr(c.recv(1024)), flush=True)
    except OSError:
        pass
    c.sendall(b"ok\n")
    c.close()
EOF
    impostor=$!
    pids+=("$impostor")
    wait_for 50 test -S "$stem.socket" || fail "the other user's socket did not come"
    opens_its_window "another user's answering socket"
    grep -q heard "$work/impostor.log" && fail "another user's socket heard the request: $(cat "$work/impostor.log")"
    kill "$impostor" 2>/dev/null
    say "another user's runtime folder"
    clear_names
    mkdir -p "$work/theirs"
    chown 65534:65534 "$work/theirs"
    chmod 700 "$work/theirs"
    XDG_RUNTIME_DIR=$work/theirs opens_its_window "another user's runtime folder"
    left=$(find "$work/theirs" -mindepth 1 -user "$uid")
    [ -z "$left" ] || fail "files went into another user's runtime folder: $left"
    ;;

stale-lock)
    settings_folder "$work/a"
    start_program "$work/a"
    wait_for 100 has_main_window || fail "no window"
    lock=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '*.lock' | head -n1)
    [ -n "$lock" ] || fail "no lock in the runtime folder"
    kill "$app"
    wait "$app" 2>/dev/null
    wait_for 50 no_main_window || fail "the window did not close"
    for kind in empty garbage dangling-link fifo; do
        say "$kind at the lock's name"
        rm -rf "$lock" "$lock.rmlock"
        case $kind in
        empty) : >"$lock" ;;
        garbage) printf '\001\377 not a lock\n\n' >"$lock" ;;
        dangling-link) ln -s /nonexistent/lock "$lock" ;;
        fifo) mkfifo -m 600 "$lock" ;;
        esac
        start_program "$work/a"
        copy=$app
        wait_for 150 has_main_window || fail "$kind: no window (the start $(ended "$copy" && echo "ended: $(tail -n1 "$work/program.log")" || echo "hangs"))"
        second_start_forwards "$work/a"
        windows_are 1 || fail "$kind: $(windows_count) windows"
        kill "$copy"
        wait "$copy" 2>/dev/null
        wait_for 50 no_main_window || fail "$kind: the window did not close"
    done
    ;;

message-box)
    # A folder where the settings file should be: the start-up says it could not load them.
    mkdir -p "$work/a/mfpref.ini/inside"
    start_program "$work/a"
    first=$app
    wait_for 100 has_message_box || fail "no message box at start-up"
    box=$(message_box)
    xdotool windowminimize "$box"
    wait_for 50 iconic "$box" || fail "the message box could not be minimized"
    second_start_forwards "$work/a"
    wait_for 50 not_iconic "$box" || fail "the second start did not bring the message box back"
    import -window root "$out/message-box-back.png"
    running "$first" || fail "the first copy ended"
    ;;

unwritable)
    user=
    [ "$(id -u)" -eq 0 ] && user=65534
    settings_folder "$work/a" "$user"
    mkdir -p "$work/home" "$work/runtime"
    [ -z "$user" ] || chown "$user:$user" "$work/home" "$work/runtime"
    chmod 500 "$work/runtime"
    export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
    start_program "$work/a" $user
    first=$app
    wait_for 100 has_main_window || fail "no window"
    second_start_forwards "$work/a" $user
    sleep 1
    windows_are 1 || fail "$(windows_count) windows on one settings file"
    running "$first" || fail "the first copy ended"
    ;;

bind-mount)
    settings_folder "$work/a"
    mkdir -p "$work/b"
    mount --bind "$work/a" "$work/b" || { echo "skipped: no bind mount here"; exit 77; }
    start_program "$work/a"
    first=$app
    wait_for 100 has_main_window || fail "no window"
    second_start_forwards "$work/b"
    sleep 1
    windows_are 1 || fail "$(windows_count) windows on one folder reached through two mounts"
    ;;

*) fail "unknown scenario" ;;
esac
echo "PASS ($scenario)"
