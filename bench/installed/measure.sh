#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program's start-up, memory and idle wake-ups beside a bare Qt window of the same
# size and style, in one run, measured as bench/startup/compare.sh does it (see its head).
# usage: bench/installed/measure.sh [program [build folder]]
#   defaults: /usr/bin/nightglow (the installed .deb) and build/ for the bare window and the watcher
# Environment: PAIRS, IDLE, SETTLE, SCALE, TRAY, TRAY_ROUNDS, TRAY_SETTLE as compare.sh takes them;
# BARE=plain measures beside the bare window without text instead of the one with a line of text.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-/usr/bin/nightglow}
build=$(readlink -f "${2:-$here/../../build}")
bare=$build/bench/installed/bare_text_window
[ "${BARE:-text}" != plain ] || bare=$build/bench/installed/bare_window
exec "$here/../startup/compare.sh" "$program" "$bare" "$build/bench/startup/startwatch"
