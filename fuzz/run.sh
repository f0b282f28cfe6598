#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a fuzz target for a bounded time over the committed seeds plus a scratch corpus, in a private
# folder with its own HOME. Fails on any crash, hang (10 s per input), sanitizer report or failed
# check of the target. Usage: fuzz/run.sh <target> [seconds] [folder to keep crash inputs in]
set -uo pipefail
target=$(realpath "$1")
seconds=${2:-60}
# Parallel fuzzing processes: half the cores, at most four (NIGHTGLOW_FUZZ_JOBS overrides).
jobs=${NIGHTGLOW_FUZZ_JOBS:-$(( $(nproc) / 2 > 4 ? 4 : ($(nproc) / 2 < 1 ? 1 : $(nproc) / 2) ))}
here=$(cd "$(dirname "$0")" && pwd)
keep=$(realpath -m "${3:-$(dirname "$target")/crashes}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts" "$work/home" "$work/runtime" "$keep"
chmod 700 "$work/runtime"
export NIGHTGLOW_FUZZ_NOTES="$work/notes"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions="$here/../tests/sanitize/lsan.supp":print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$work"
# Every committed seed once, on its own: the parallel session's first merge would pass over a seed
# that fails instead of reporting it.
if ! "$target" -timeout=10 -rss_limit_mb=4096 "$here"/corpus/settings/* >"$work/seeds.log" 2>&1; then
  cat "$work/seeds.log"
  echo "nightglow-fuzz: FAILED on a committed seed"
  exit 1
fi
seeds=$(grep -c '^Executed ' "$work/seeds.log")
echo "all $seeds seeds pass"
# New inputs go to the scratch corpus (the first folder); the committed seeds stay as they are.
"$target" -max_total_time="$seconds" -timeout=10 -fork="$jobs" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 -rss_limit_mb=4096 -print_final_stats=1 \
  -dict="$here/settings.dict" -artifact_prefix="$work/artifacts/" \
  "$work/corpus" "$here/corpus/settings" >"$work/log" 2>&1
rc=$?
cat "$work/log"
# The parallel session's progress lines read "#<runs>: cov: <edges> ft: ...".
runs=$(sed -n 's/^#\([0-9]*\): cov.*/\1/p' "$work/log" | tail -1)
cov=$(grep -Eo 'cov: [0-9]+' "$work/log" | tail -1)
if [ -s "$work/notes" ]; then
  echo "what the window said to odd settings files (first input of each, percent-encoded):"
  sort -u -t'"' -k2,2 "$work/notes" | sed 's/^/  /'
fi
if [ $rc -ne 0 ] || grep -qE '^(==[0-9]+==ERROR|SUMMARY: (Address|UndefinedBehavior|Leak)Sanitizer)|runtime error:' "$work/log"; then
  cp -r "$work/artifacts/." "$keep/" 2>/dev/null || true
  echo "nightglow-fuzz: FAILED after ${runs:-?} runs (exit $rc); inputs kept in $keep"
  exit 1
fi
echo "nightglow-fuzz: $seeds seeds, then ${runs:-0} runs in ${seconds}s with $jobs processes, ${cov:-cov: ?} edges, no fault"
