# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end checks, after packaging/xsession.sh: the program's windows as X sees
# them. Where $tint2_window names the panel, the icon embedded in it (titled like the program) is
# not counted as a window.

# Viewable top-level windows titled like the program, as "id width height type".
program_windows() {
    local id type size
    for id in $(xdotool search --onlyvisible --name '^Nightglow 3\.2$' 2>/dev/null); do
        if [ -n "${tint2_window:-}" ]; then
            xwininfo -tree -id "$id" 2>/dev/null | grep -q "Parent window id: $tint2_window" && continue
        fi
        type=$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/^[^=]*= _NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p')
        size=$(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
        echo "$id $size $type"
    done
}
# The main window of the given size on the screen (800 480 unless told).
main_window() { program_windows | awk -v w="${1:-800}" -v h="${2:-480}" '$2 == w && $3 == h && $4 == "NORMAL" {print $1; exit}'; }
message_box() { program_windows | awk '$4 == "DIALOG" {print $1; exit}'; }
has_main_window() { [ -n "$(main_window "$@")" ]; }
no_main_window() { [ -z "$(main_window "$@")" ]; }
has_message_box() { [ -n "$(message_box)" ]; }
no_message_box() { [ -z "$(message_box)" ]; }
