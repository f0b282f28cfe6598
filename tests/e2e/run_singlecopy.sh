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
#   environments   later starts with XDG_RUNTIME_DIR unset, a link to the first start's, another
#                  one, HOME unset, a HOME nothing can be made in, a cache folder that is a link:
#                  each brings the one window forward
#   cannot-listen  a folder stands at the socket's name in every place: the first copy lets that
#                  lock go, and a later start raises its window (the settings folder closed to
#                  others) or becomes the window itself (an open one)
#   no-proc        (root) each start in a mount namespace of its own with /proc hidden, under a
#                  runtime folder whose path is too long for a socket address: one window
#   exit-race      a copy between letting its socket go and its lock (played by a process that
#                  holds the lock for a second and a half): the start waiting on it becomes the
#                  window, which a later start then raises
#   no-place       (root) no private place at all (no /run/user/<uid>, /tmp/nightglow-<uid> made by
#                  another user, a HOME nothing can be made in): a settings folder closed to others
#                  still has one window (said once), and a warning says so once for an open one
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
other-user | bind-mount | no-proc | no-place)
    [ "$(id -u)" -eq 0 ] || { echo "skipped: $scenario needs root (to play another user, or to mount)"; exit 77; }
    command -v setpriv >/dev/null || { echo "skipped: setpriv is not installed"; exit 77; }
    ;;
esac
if [ "$scenario" = no-proc ] && ldd "$program" 2>/dev/null | grep -q 'libasan'; then
    # The address sanitizer's run-time reads /proc/self/maps before the program runs.
    echo "skipped: a sanitized program cannot start without /proc"
    exit 77
fi
if [ "$scenario" = no-proc ] && ! unshare -m true >/dev/null 2>&1; then
    echo "skipped: no mount namespace can be made here"
    exit 77
fi
if { [ "$scenario" = bind-mount ] || [ "$scenario" = no-place ]; } && [ -z "${NIGHTGLOW_E2E_NS:-}" ]; then
    # A mount namespace of its own, so that the bind mount is seen by this run alone.
    if ! { command -v unshare && unshare -m true; } >/dev/null 2>&1; then
        echo "skipped: no mount namespace can be made here"
        exit 77
    fi
    NIGHTGLOW_E2E_NS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
if [ "$scenario" = no-place ]; then
    # A /run/user of this run's own, with no runtime folder in it. (/tmp stays shared: the checkout,
    # the build and the other runs may live there.)
    [ -d /run/user ] && { mount -t tmpfs -o mode=755 e2e-run-user /run/user || exit 77; }
fi

work=$(mktemp -d)
# The other user reaches its own folders inside.
chmod 711 "$work"
# shellcheck source=../../packaging/xsession.sh
. "$here/../../packaging/xsession.sh"
pids=()
stems=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
    xsession_stop
    [ "$scenario" = bind-mount ] && umount "$work/b" 2>/dev/null
    # The files the run's copies left in the user's places (a copy leaves its lock file).
    local entry stem place
    for entry in "${stems[@]}"; do
        stem=${entry#*:}
        for place in $(places "${entry%%:*}") "${XDG_RUNTIME_DIR:-}"; do
            [ -n "$place" ] && rm -rf "${place:?}/$stem.lock" "${place:?}/$stem.socket"
        done
    done
    [ "$scenario" = no-place ] && umount "/tmp/nightglow-$uid" 2>/dev/null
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
    stems+=("${2:-$uid}:$(stem_of "$1" "${2:-$uid}")")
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
uid=$(id -u)
# The name of a copy's files for settings folder $1 (of user $2, this one unless told): a hash of
# the user and the folder's device and inode.
stem_of() { printf '%s\0%s:%s' "${2:-$uid}" "$(stat -L -c %d "$1")" "$(stat -L -c %i "$1")" | sha256sum | cut -c1-32; }
# The places a copy of this user (or of user $1) holds its lock in, as the program takes them.
places() { echo "/run/user/${1:-$uid}" "/tmp/nightglow-${1:-$uid}"; }
# The socket a running copy for folder $1 listens on, in the first place that has it.
socket_of() {
    local place
    for place in $(places); do
        [ -S "$place/$(stem_of "$1").socket" ] && { echo "$place/$(stem_of "$1").socket"; return 0; }
    done
    return 1
}
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'Iconic'; }
not_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'Normal'; }

case "$scenario" in
hang-up)
    settings_folder "$work/a"
    start_program "$work/a"
    first=$app
    wait_for 100 has_main_window || fail "no window"
    wait_for 50 socket_of "$work/a" || fail "no socket in the user's places"
    socket=$(socket_of "$work/a")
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
    lock=$(dirname "$(socket_of "$work/a")")/$(stem_of "$work/a").lock
    [ -f "$lock" ] || fail "no lock beside the socket"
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

environments)
    settings_folder "$work/a"
    start_program "$work/a"
    first=$app
    wait_for 100 has_main_window || fail "no window"
    ln -s "$XDG_RUNTIME_DIR" "$work/runtime-link"
    mkdir -m 700 "$work/other-runtime" "$work/linked-home" "$work/linked-home/.cache" "$work/own"
    ln -s "$work/own" "$work/linked-home/.cache/nightglow"
    : >"$work/file-home"
    for variant in "env -u XDG_RUNTIME_DIR" "env XDG_RUNTIME_DIR=$work/runtime-link" \
        "env XDG_RUNTIME_DIR=$work/other-runtime" "env -u HOME -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR" \
        "env -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR HOME=$work/file-home" \
        "env -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR HOME=$work/linked-home"; do
        say "a later start with: $variant"
        # shellcheck disable=SC2086 # the variant is words
        (cd "$work/a" && exec $variant "$program" </dev/null >>"$work/program.log" 2>&1) &
        later=$!
        pids+=("$later")
        wait_for 150 ended "$later" || fail "$variant: a second window on one settings folder"
        wait "$later"
        status=$?
        [ "$status" -eq 0 ] || fail "$variant: the later start ended with status $status ($(tail -n1 "$work/program.log"))"
        windows_are 1 || fail "$variant: $(windows_count) windows"
    done
    running "$first" || fail "the first copy ended"
    import -window root "$out/one-window.png"
    ;;

cannot-listen)
    # A folder with something in it where the socket goes, in each place a copy may use (the
    # runtime folder of the environment as well).
    block_sockets() {
        local place
        for place in $(places) "$XDG_RUNTIME_DIR"; do
            [ -d "$place" ] || continue
            # A copy killed by an earlier run may have left a socket under the same name (a
            # folder's inode is used again once the folder is gone).
            rm -rf "$place/$(stem_of "$1").socket"
            mkdir -p "$place/$(stem_of "$1").socket/inside"
        done
    }
    say "the settings folder closed to others: a later start raises the window"
    settings_folder "$work/a"
    chmod 700 "$work/a"
    block_sockets "$work/a"
    start_program "$work/a"
    wait_for 100 has_main_window || fail "no window"
    second_start_forwards "$work/a"
    windows_are 1 || fail "$(windows_count) windows"
    say "an open settings folder: a later start becomes the window"
    settings_folder "$work/b"
    block_sockets "$work/b"
    start_program "$work/b"
    wait_for 100 windows_are 2 || fail "no window in the second folder"
    start_program "$work/b"
    later=$app
    wait_for 150 windows_are 3 || fail "the later start opened no window ($(ended "$later" && echo "it ended: $(tail -n1 "$work/program.log")" || echo "it hangs"))"
    grep -q 'its lock is let go' "$work/program.log" || fail "no word of the socket that could not be made"
    ;;

no-proc)
    settings_folder "$work/a"
    # A runtime folder too deep for a socket's address, which only /proc could shorten.
    deep=$work/$(printf 'r%.0s' $(seq 1 110))
    mkdir -m 700 "$deep"
    start_hidden() {
        (cd "$work/a" && exec env XDG_RUNTIME_DIR="$deep" unshare -m --propagation private sh -c \
            'mount -t tmpfs proc-hidden /proc && exec "$0"' "$program" </dev/null >>"$work/program.log" 2>&1) &
        app=$!
        pids+=("$app")
    }
    start_hidden
    first=$app
    wait_for 100 has_main_window || fail "no window without /proc ($(tail -n2 "$work/program.log"))"
    start_hidden
    later=$app
    wait_for 150 ended "$later" || fail "a second window without /proc"
    wait "$later"
    status=$?
    [ "$status" -eq 0 ] || fail "the later start ended with status $status ($(tail -n1 "$work/program.log"))"
    windows_are 1 || fail "$(windows_count) windows"
    running "$first" || fail "the first copy ended"
    ;;

exit-race)
    settings_folder "$work/a"
    stem=$(stem_of "$work/a")
    # The exiting copy: holds the lock in every place (and in the environment's runtime folder),
    # with no socket, and lets go after a second and a half.
    # shellcheck disable=SC2046 # the places are words
    "$python" - "$stem" "$XDG_RUNTIME_DIR" $(places) >"$work/exiting.log" 2>&1 <<'PY' &
import fcntl, os, stat, sys, time
stem, held = sys.argv[1], []
for place in sys.argv[2:]:
    if place.startswith("/tmp/"):
        os.makedirs(place, mode=0o700, exist_ok=True)
    try:
        info = os.lstat(place)
    except FileNotFoundError:
        continue
    if not stat.S_ISDIR(info.st_mode) or info.st_uid != os.getuid():
        continue
    fd = os.open(os.path.join(place, stem + ".lock"), os.O_RDWR | os.O_CREAT, 0o600)
    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    held.append(fd)
print("holding", len(held), flush=True)
time.sleep(1.5)
for fd in held:
    os.close(fd)
print("let go", flush=True)
PY
    exiting=$!
    pids+=("$exiting")
    wait_for 50 grep -q holding "$work/exiting.log" || fail "the exiting copy holds no lock"
    start_program "$work/a"
    first=$app
    wait_for 150 has_main_window || fail "the start that met an exiting copy opened no window ($(ended "$first" && echo "it ended: $(tail -n1 "$work/program.log")" || echo "it hangs"))"
    grep -q 'let go' "$work/exiting.log" || fail "a window while the lock was held"
    second_start_forwards "$work/a"
    windows_are 1 || fail "$(windows_count) windows"
    ;;

no-place)
    # Another user has made the program's folder in /tmp; there is no runtime folder, and nothing
    # can be made in HOME (a file stands there). The other user's folder is mounted over the
    # program's for this run's own mount namespace alone, so the runs beside it keep theirs.
    mkdir -m 700 "$work/other-place" && chown 65534:65534 "$work/other-place" ||
        fail "no folder for the other user"
    [ -d "/tmp/nightglow-$uid" ] || mkdir -m 700 "/tmp/nightglow-$uid"
    mount --bind "$work/other-place" "/tmp/nightglow-$uid" || { echo "skipped: no bind mount here"; exit 77; }
    [ "$(stat -c %u "/tmp/nightglow-$uid")" = 65534 ] || fail "the other user's folder is not in place"
    : >"$work/file-home"
    export HOME=$work/file-home
    unset XDG_CACHE_HOME XDG_RUNTIME_DIR
    say "a settings folder closed to others"
    settings_folder "$work/a"
    chmod 700 "$work/a"
    start_program "$work/a"
    wait_for 100 has_main_window || fail "no window"
    second_start_forwards "$work/a"
    windows_are 1 || fail "$(windows_count) windows on one settings folder"
    warned=$(grep -c 'no private place.*is the lock itself' "$work/program.log")
    [ "$warned" -eq 1 ] || fail "the notice, said $warned times: $(cat "$work/program.log")"
    say "an open settings folder: unguarded, and said so once"
    settings_folder "$work/b"
    start_program "$work/b"
    wait_for 100 windows_are 2 || fail "no window in the open folder"
    warned=$(grep -c 'no private place.*will open a second window' "$work/program.log")
    [ "$warned" -eq 1 ] || fail "the warning, said $warned times: $(cat "$work/program.log")"
    ;;

*) fail "unknown scenario" ;;
esac
echo "PASS ($scenario)"
