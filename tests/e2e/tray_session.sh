# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced after windows.sh by the checks of the notification area:
#   first_tick_done <window>       the start-up's first tick has run in that window: it is drawn,
#                                  and the place marker, which that tick hides for three seconds,
#                                  is off the map (a window hidden at that tick is never seen so)
#   watcher <property>             a property of the session bus's StatusNotifierWatcher
#   sni_items                      how many items are registered with the watcher
#   has_sni_item                   at least one is
#   iconic <window>                the window manager has minimized the window

first_tick_done() {
    local shot="$work/first-tick.png" map colours marker
    import -window "$1" "$shot" 2>/dev/null || { echo "no picture of window $1"; return 1; }
    # The map: 360 x 180 at 311, 235; the marker is its only pure yellow.
    map=$(convert "$shot" -crop 360x180+311+235 +repage txt:- 2>/dev/null)
    colours=$(convert "$shot" -crop 360x180+311+235 +repage -format %k info: 2>/dev/null)
    marker=$(grep -ci '#FFFF00' <<<"$map")
    [ "${colours:-0}" -gt 16 ] && [ "$marker" -eq 0 ] && return 0
    echo "the map shows ${colours:-no} colours and $marker pixels of the place marker"
    return 1
}

watcher() {
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher string:"$1" 2>/dev/null
}
sni_items() { watcher RegisteredStatusNotifierItems | grep -c 'string "'; }
has_sni_item() { local n; n=$(sni_items); [ "${n:-0}" -ge 1 ] || { echo "${n:-no} items registered with the watcher"; return 1; }; }
iconic() { xprop -id "$1" WM_STATE | grep -q 'Iconic'; }
