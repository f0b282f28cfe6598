# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the running program's accessibility tree over AT-SPI and checks that the lists, the
# calendar and the picture buttons carry their names, and the calendar the selected date.
# usage: atspi_names.py <expected date description>
import sys
import time

import pyatspi

EXPECTED = {
    "list": ["Year", "Month", "Time Zone", "Latitude, degrees", "Latitude, hundredths of a degree",
             "Longitude, degrees", "Longitude, hundredths of a degree"],
    "push button": ["Hide", "Exit", "Save", "Change start of week"],
}


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node, found, depth=0):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        found.append(child)
        if depth < 8:
            walk(child, found, depth + 1)
    return found


def program():
    for _ in range(50):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Nightglow":
                return app
        time.sleep(0.2)
    return None


def main():
    app = program()
    if app is None:
        print("FAIL: the program is not on the accessibility bus")
        return 1
    nodes = [n for n in walk(app, []) if showing(n)]
    failures = []
    for role, names in EXPECTED.items():
        present = {n.name for n in nodes if n.getRoleName() == role}
        for name in names:
            if name not in present:
                failures.append(f"no shown {role} named \"{name}\" (there are {sorted(present)})")
    days = [n for n in nodes if n.name == "Day"]
    if not days:
        failures.append("no control named \"Day\" (the calendar)")
    elif days[0].description != sys.argv[1]:
        failures.append(f"the calendar describes \"{days[0].description}\", not \"{sys.argv[1]}\"")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"{len(nodes)} shown accessible objects; every list, the calendar and the buttons are named")
    return 1 if failures else 0


sys.exit(main())
