#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a fuzz target for a bounded time over the committed seeds plus a scratch corpus, in a private
# folder (on a memory file system where there is one) with its own HOME. Fails on any crash, hang
# (10 s per input), sanitizer report or failed check of the target.
# Usage: fuzz/run.sh <target> [seconds] [folder to keep crash inputs in]
set -uo pipefail
target=$(realpath "$1")
seconds=${2:-60}
name=$(basename "$target")
# Parallel fuzzing processes: half the cores, at most four (NIGHTGLOW_FUZZ_JOBS overrides).
jobs=${NIGHTGLOW_FUZZ_JOBS:-$(( $(nproc) / 2 > 4 ? 4 : ($(nproc) / 2 < 1 ? 1 : $(nproc) / 2) ))}
here=$(cd "$(dirname "$0")" && pwd)
keep=$(realpath -m "${3:-$(dirname "$target")/crashes}")
# Each Save of the window and the store syncs its file: on a memory file system that costs nothing.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts" "$work/home" "$work/runtime" "$work/tmp" "$keep"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions="$here/../tests/sanitize/lsan.supp":print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The targets change into a folder of their own: every path handed to libFuzzer is absolute.
# -handle_xfsz=0: a Save under a file-size limit must meet the program's own handling of SIGXFSZ.
# Inputs up to 256 bytes for the store (the window writes about 40; 256 hold 128 lines, extra
# lines, long lines and every kind of line end), 1024 for the window, whose inputs carry actions.
# The single-copy target has seeds and words of its own: callers' steps, not settings files.
seed_dir=$here/corpus/settings dict=$here/settings.dict
case $name in
  fuzz_store) max_len=256 ;;
  fuzz_singlecopy) max_len=1024 seed_dir=$here/corpus/singlecopy dict=$here/singlecopy.dict ;;
  *) max_len=1024 ;;
esac
common=(-timeout=10 -rss_limit_mb=4096 -handle_xfsz=0 -max_len=$max_len)
[ -x "$target" ] || { echo "nightglow-fuzz: $name is not built ($target)"; exit 1; }
cd "$work"
# Every committed seed once, on its own: the parallel session's first merge would pass over a seed
# that fails instead of reporting it. The window target also checks here, once, that the window it
# starts again for every input is the window a first start makes.
if ! NIGHTGLOW_FUZZ_CHECK_RESTART=1 "$target" "${common[@]}" "$seed_dir"/* >"$work/seeds.log" 2>&1; then
  cat "$work/seeds.log"
  echo "nightglow-fuzz: $name FAILED on a committed seed"
  exit 1
fi
seeds=$(grep -c '^Executed ' "$work/seeds.log")
grep '^nightglow-fuzz: ' "$work/seeds.log" | sed "s/^nightglow-fuzz: /$name: /"
echo "$name: all $seeds seeds pass"
# Independent processes over one scratch corpus (the first folder; the committed seeds stay as they
# are), each started once: libFuzzer's fork mode would start a new process, and build a new window,
# for every short job. Each process reloads the corpus the others add to.
pids=()
for i in $(seq 1 "$jobs"); do
  "$target" "${common[@]}" -max_total_time="$seconds" -seed="$i" -print_final_stats=1 \
    -dict="$dict" -artifact_prefix="$work/artifacts/" \
    "$work/corpus" "$seed_dir" >"$work/log.$i" 2>&1 &
  pids+=($!)
done
rc=0
for pid in "${pids[@]}"; do
  wait "$pid" || rc=$?
done
cat "$work"/log.*
# Each process ends with "Done <runs> runs in <seconds> second(s)".
runs=$(cat "$work"/log.* | sed -n 's/^Done \([0-9]*\) runs in .*/\1/p' | awk '{ n += $1 } END { print n + 0 }')
cov=$(cat "$work"/log.* | grep -Eo 'cov: [0-9]+' | sort -t' ' -k2 -n | tail -1)
if [ $rc -ne 0 ] || cat "$work"/log.* | grep -qE '^(==[0-9]+==ERROR|SUMMARY: (Address|UndefinedBehavior|Leak)Sanitizer|SUMMARY: libFuzzer)|runtime error:|check failed'; then
  cp -r "$work/artifacts/." "$keep/" 2>/dev/null || true
  echo "nightglow-fuzz: $name FAILED after ${runs:-?} runs (exit $rc); inputs kept in $keep"
  exit 1
fi
# Runs per second and process over the whole session, its processes' start-ups included.
per=$(( runs / (seconds > 0 ? seconds : 1) / jobs ))
echo "nightglow-fuzz: $name: $seeds seeds, then $runs runs in ${seconds}s with $jobs processes (${per} runs/s each), ${cov:-cov: ?} edges, no fault"
