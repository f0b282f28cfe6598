#!/usr/bin/env bash
# Runs a fuzz target for a bounded time over the committed seeds plus a scratch corpus, in a private
# folder with its own HOME. Fails on any crash, hang (10 s per input), sanitizer report or failed
# check of the target. Usage: fuzz/run.sh <target> [seconds] [folder to keep crash inputs in]
set -uo pipefail
target=$(realpath "$1")
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
keep=$(realpath -m "${3:-$(dirname "$target")/crashes}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts" "$work/home" "$work/runtime" "$keep"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$work"
# New inputs go to the scratch corpus (the first folder); the committed seeds stay as they are.
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
  -dict="$here/settings.dict" -artifact_prefix="$work/artifacts/" \
  "$work/corpus" "$here/corpus/settings" >"$work/log" 2>&1
rc=$?
cat "$work/log"
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
per_sec=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)
cov=$(grep -Eo 'cov: [0-9]+' "$work/log" | tail -1)
if [ $rc -ne 0 ] || grep -qE '^(==[0-9]+==ERROR|SUMMARY: (Address|UndefinedBehavior|Leak)Sanitizer)|runtime error:' "$work/log"; then
  cp -r "$work/artifacts/." "$keep/" 2>/dev/null || true
  echo "nightglow-fuzz: FAILED after ${runs:-?} runs (exit $rc); inputs kept in $keep"
  exit 1
fi
echo "nightglow-fuzz: ${runs:-0} runs in ${seconds}s (${per_sec:-0}/s), ${cov:-cov: ?}, no fault"
