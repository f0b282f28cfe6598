#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up, memory and idle wake-ups of the program in a build folder, beside a bare Qt window of
# the same size and style that shows one line of text, in one run (compare.sh does the measuring;
# see its head).
# usage: bench/startup/measure.sh [build folder=build] [program...]
#   more programs (label=path or path) are measured in the same run, e.g. another build's
# Environment: PAIRS, IDLE, SETTLE, SCALE, TRAY, TRAY_ROUNDS, TRAY_SETTLE as compare.sh takes them;
# BARE=plain measures beside the bare window without text instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(readlink -f "${1:-$here/../../build}")
shift || true
bare=$build/bench/installed/bare_text_window
[ "${BARE:-text}" != plain ] || bare=$build/bench/installed/bare_window
exec "$here/compare.sh" "$build/app/nightglow" "$bare" "$build/bench/startup/startwatch" "$@"
