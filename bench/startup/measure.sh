#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up, memory and idle wake-ups of the program in a build folder, beside a bare Qt window of
# the same size and style, in one run (compare.sh does the measuring; see its head).
# usage: bench/startup/measure.sh [build folder=build] [program...]
#   more programs (label=path or path) are measured in the same run, e.g. another build's
# Environment: PAIRS, IDLE, SETTLE, SCALE as compare.sh takes them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(readlink -f "${1:-$here/../../build}")
shift || true
exec "$here/compare.sh" "$build/app/nightglow" "$build/bench/installed/bare_window" "$build/bench/startup/startwatch" "$@"
