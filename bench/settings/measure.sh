#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of the program started with each kind of thing in its settings file's place: a
# small file as the baseline, a FIFO, links to /dev/zero and /dev/urandom, a folder, files at and
# just over the size limit, and 50 MB of empty lines. Each start runs on the offscreen platform
# for a few seconds and is then ended; "ended" means it was still running then (a start that is
# stuck or at its message counts the same), anything else is how it ended by itself.
# usage: measure.sh <program> [seconds per start, default 4]
set -uo pipefail
program=$(readlink -f "$1")
seconds=${2:-4}
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (package time)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A private HOME and runtime folder from the shared X-session helper; no display is needed.
# shellcheck source=../../packaging/xsession.sh
. "$(dirname "$(readlink -f "$0")")/../../packaging/xsession.sh"
xsession_home "$work"
export QT_QPA_PLATFORM=offscreen

limit=$((1024 * 1024))
make_case() { # name
    case $1 in
    small) printf '59\r\n181\r\n0\r\n12\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n' >mfpref.ini ;;
    fifo) mkfifo mfpref.ini ;;
    dev-zero) ln -s /dev/zero mfpref.ini ;;
    dev-urandom) ln -s /dev/urandom mfpref.ini ;;
    folder) mkdir mfpref.ini ;;
    limit-empty-lines) head -c "$limit" /dev/zero | tr '\0' '\n' >mfpref.ini ;;
    limit-short-lines) yes 1 | head -c "$limit" >mfpref.ini ;;
    over-limit) head -c $((limit + 1)) /dev/zero | tr '\0' '\n' >mfpref.ini ;;
    50MB-empty-lines) head -c 50000000 /dev/zero | tr '\0' '\n' >mfpref.ini ;;
    esac
}

printf '%-20s %12s  %s\n' case "peak KiB" outcome
for name in small fifo dev-zero dev-urandom folder limit-empty-lines limit-short-lines over-limit 50MB-empty-lines; do
    dir="$work/$name"
    mkdir -p "$dir"
    (cd "$dir" && make_case "$name")
    result=$(cd "$dir" && /usr/bin/time -f 'peak %M' timeout -k 2 "$seconds" "$program" </dev/null 2>&1 >/dev/null)
    peak=$(sed -n 's/^peak //p' <<<"$result")
    status=$(sed -n 's/^Command exited with non-zero status //p; s/^Command terminated by signal //p' <<<"$result")
    case $status in
    124 | 137) outcome=ended ;;
    "") outcome="exited 0" ;;
    *) outcome="exited $status" ;;
    esac
    grep -q bad_alloc <<<"$result" && outcome="$outcome (bad_alloc)"
    printf '%-20s %12s  %s\n' "$name" "$peak" "$outcome"
    rm -rf "$dir"
done
