#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program's start-up, memory and idle wake-ups beside a bare Qt window of the same
# size and style, in one run, measured as bench/startup/compare.sh does it (see its head).
# usage: bench/installed/measure.sh [program [build folder]]
#   defaults: /usr/bin/nightglow (the installed .deb) and build/ for the bare window and the watcher
# Environment: PAIRS, IDLE, SETTLE, SCALE as compare.sh takes them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-/usr/bin/nightglow}
build=$(readlink -f "${2:-$here/../../build}")
exec "$here/../startup/compare.sh" "$program" "$build/bench/installed/bare_window" "$build/bench/startup/startwatch"
