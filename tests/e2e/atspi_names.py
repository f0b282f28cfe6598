# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the running program's accessibility tree over AT-SPI and checks that the lists, the
# calendar and the picture buttons carry their names, and the calendar the selected date; that
# the calendar is a table with its rows and columns, and that none of its cells is focusable and
# nameless. Then,
# with the keyboard as a screen reader's user has it: a list that gets the focus has its selected
# row focused, and after Tab to the calendar and every arrow and Page key the newly selected date
# is the focused and selected cell of the calendar's table, with the events that tell of it. The
# dates each key reaches follow from today by the calendar's key rules, worked out here with
# Python's own calendar.
# usage: atspi_names.py <today>   (today as "YYYY-MM-DD")
import calendar
import datetime
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

EXPECTED = {
    "list": ["Year", "Month", "Time Zone", "Latitude, degrees", "Latitude, hundredths of a degree",
             "Longitude, degrees", "Longitude, hundredths of a degree"],
    "push button": ["Hide", "Exit", "Save", "Change start of week"],
}
# The loop looks every TICK_MS; a key's events have arrived well within WAIT_TICKS of them, even
# on a loaded machine, and those that follow the first within SETTLE_TICKS.
TICK_MS = 100
WAIT_TICKS = 80
SETTLE_TICKS = 3
# A key that changes nothing is given this long to tell of something all the same.
QUIET_TICKS = 15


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


def long_date(day):
    # The C locale's long form, which the program runs in: "Monday, 21 December 2026".
    return f"{calendar.day_name[day.weekday()]}, {day.day} {calendar.month_name[day.month]} {day.year}"


def months_on(day, n):
    # The same day n months on, or that month's last day where it has no such day.
    index = day.year * 12 + day.month - 1 + n
    year, month = divmod(index, 12)
    return datetime.date(year, month + 1, min(day.day, calendar.monthrange(year, month + 1)[1]))


def week_row_step(day, step, first_column):
    """Down (step 1) or Up (-1) in the month grid whose week starts on the day first_column names:
    to the same weekday a row away; from the sixth row down to the next month's first day, from
    the first row up to the previous month's last; into an empty cell not at all."""
    first = day.replace(day=1)
    length = calendar.monthrange(day.year, day.month)[1]
    blanks = (first.weekday() - list(calendar.day_name).index(first_column)) % 7
    row = (day.day - 1 + blanks) // 7 + 1
    if step > 0 and row == 6:
        return months_on(first, 1)
    if step < 0 and row == 1:
        return first - datetime.timedelta(days=1)
    target = day.day + 7 * step
    return day.replace(day=target) if 1 <= target <= length else day


def check_names(app, failures):
    nodes = [n for n in walk(app, []) if showing(n)]
    for role, names in EXPECTED.items():
        present = {n.name for n in nodes if n.getRoleName() == role}
        for name in names:
            if name not in present:
                failures.append(f"no shown {role} named \"{name}\" (there are {sorted(present)})")
    days = [n for n in nodes if n.name == "Day"]
    if not days:
        failures.append("no control named \"Day\" (the calendar)")
        return None
    check_calendar(days[0], failures)
    return days[0], len(nodes)


def check_calendar(day, failures):
    # A screen reader speaks a table's name and role as the focus comes into it only when the
    # table tells its rows and columns; without them it takes the table for layout and passes over it.
    if day.getRoleName() != "table":
        failures.append(f"the calendar's role is \"{day.getRoleName()}\", not \"table\"")
    try:
        table = day.queryTable()
        if (table.nRows, table.nColumns) != (7, 7):
            failures.append(f"the calendar tells {table.nRows} rows and {table.nColumns} columns, not 7 and 7")
    except NotImplementedError:
        failures.append("the calendar tells no rows and columns (a reader passes over it as layout)")
    # No cell a reader may land on says nothing: the blanks outside the month are not focusable.
    nameless = [i for i in range(day.childCount)
                if day.getChildAtIndex(i) is not None and not day.getChildAtIndex(i).name
                and day.getChildAtIndex(i).getState().contains(pyatspi.STATE_FOCUSABLE)]
    if nameless:
        failures.append(f"the calendar's cells {nameless} are focusable and have no name")
    blanks = [i for i in range(day.childCount) if day.getChildAtIndex(i) is not None and not day.getChildAtIndex(i).name]
    if not blanks:
        failures.append("the calendar shows no blank cell (every month has some): the check would see none")


class Keyboard:
    """Presses keys one by one inside the AT-SPI event loop and checks what each left behind."""

    def __init__(self, calendar_node, today, failures):
        self.calendar = calendar_node
        self.failures = failures
        self.events = []
        self.day = today
        self.reached = False
        self.steps = iter(self.plan())
        # Qt 6.4 tells a focused or selected child by the child's own state changes; it sends
        # no active-descendant-changed or selection-changed, which are recorded all the same,
        # so that a failure's list of what was told shows them if they come.
        for name in ("object:state-changed:focused", "object:state-changed:selected",
                     "object:active-descendant-changed", "object:selection-changed"):
            pyatspi.Registry.registerEventListener(self.record, name)

    def record(self, event):
        try:
            self.events.append((event.type, event.detail1, event.source.getRoleName(), event.source.name,
                                event.source.parent.name if event.source.parent else "", event.source))
        except Exception:  # an object gone before it was read
            pass

    def press(self, key):
        self.events.clear()
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=False)

    def focused(self, role):
        """The names of the objects of that role that were told as newly focused."""
        return [name for kind, on, r, name, _, _ in self.events
                if kind == "object:state-changed:focused" and on == 1 and r == role]

    def plan(self):
        # The window starts in the year list; Tab goes to the month list, Shift+Tab back.
        yield from self.list_step("Tab", "Month", str(self.day.month))
        yield from self.list_step("shift+Tab", "Year", str(self.day.year))
        yield from self.tab_to_calendar()
        if not self.reached:
            return
        first_column = self.calendar.getChildAtIndex(0).name  # the header names the week's first day
        steps = (("Right", lambda d: d + datetime.timedelta(days=1)),
                 ("Left", lambda d: d - datetime.timedelta(days=1)),
                 ("Next", lambda d: months_on(d, 1)),  # Page Down
                 ("Prior", lambda d: months_on(d, -1)),  # Page Up
                 ("Down", lambda d: week_row_step(d, 1, first_column)),
                 ("Up", lambda d: week_row_step(d, -1, first_column)))
        for key, after in steps:
            moved = after(self.day)
            yield from self.date_step(key, long_date(moved) if moved != self.day else None)
            self.day = moved

    def wait_for(self, ready, ticks=WAIT_TICKS):
        """Yields until ready() holds or the wait is over, then a little longer for the rest."""
        for _ in range(ticks):
            if ready():
                break
            yield
        for _ in range(SETTLE_TICKS):
            yield

    def list_step(self, key, list_name, row):
        self.press(key)
        yield from self.wait_for(lambda: row in self.focused("list item"))
        rows = self.focused("list item")
        if row not in rows:
            told = [(kind, on, role, name) for kind, on, role, name, _, _ in self.events]
            self.failures.append(f"{key} to the {list_name} list: its row \"{row}\" was not told as focused "
                                 f"(told: {told})")
            return
        item = [source for kind, on, r, name, _, source in self.events
                if kind == "object:state-changed:focused" and on == 1 and name == row][-1]
        item.clear_cache()
        state = item.getState()
        if not (state.contains(pyatspi.STATE_FOCUSED) and state.contains(pyatspi.STATE_SELECTED)) \
                or item.parent.name != list_name:
            self.failures.append(f"the {list_name} list's row \"{row}\" is not focused and selected in the tree")

    def calendar_cell_told(self):
        return any(r == "table cell" and parent == "Day" for kind, on, r, _, parent, _ in self.events
                   if kind == "object:state-changed:focused" and on == 1)

    def tab_to_calendar(self):
        for _ in range(20):
            self.press("Tab")
            # Each Tab tells of a newly focused object; the calendar's cell follows its table.
            yield from self.wait_for(lambda: self.calendar_cell_told()
                                     or any(k == "object:state-changed:focused" and on == 1 and r != "table"
                                            for k, on, r, _, _, _ in self.events))
            if self.calendar_cell_told():
                self.reached = True
                self.check_cell("Tab to the calendar", long_date(self.day))
                return
        self.failures.append("Tab never brought the focus to a cell of the calendar \"Day\"")

    def date_step(self, key, expected):
        """expected: the date the key selects, or None when the key leaves the date and says nothing."""
        self.press(key)
        told = lambda: self.focused("table cell")
        if expected is None:
            yield from self.wait_for(lambda: False, QUIET_TICKS)
            if told():
                self.failures.append(f"{key}: nothing changed, yet {told()} was told")
            return
        yield from self.wait_for(lambda: expected in told())
        self.check_cell(key, expected)

    def check_cell(self, what, expected):
        # What the tree says now, not what the client library remembers of it.
        self.calendar.clear_cache()
        described = self.calendar.description
        if described != expected:
            self.failures.append(f"{what}: the calendar describes \"{described}\", not \"{expected}\"")
        told = self.focused("table cell")
        if not told or told[-1] != expected:
            self.failures.append(f"{what}: \"{expected}\" was not told as the focused cell (told: {told})")
        selected_told = [name for kind, on, r, name, _, _ in self.events
                         if kind == "object:state-changed:selected" and on == 1 and r == "table cell"]
        if expected not in selected_told:
            self.failures.append(f"{what}: \"{expected}\" was not told as selected (told: {selected_told})")
        cells = [self.calendar.getChildAtIndex(i) for i in range(self.calendar.childCount)]
        chosen = [c.name for c in cells if c is not None and c.getState().contains(pyatspi.STATE_SELECTED)]
        focused = [c.name for c in cells if c is not None and c.getState().contains(pyatspi.STATE_FOCUSED)]
        if chosen != [expected] or focused != [expected]:
            self.failures.append(f"{what}: the calendar's selected cells are {chosen} and focused {focused}, "
                                 f"not [\"{expected}\"]")
        self.seen.append(expected)

    def run(self):
        self.seen = []

        def tick():
            try:
                next(self.steps)
                return True
            except StopIteration:
                pyatspi.Registry.stop()
                return False

        # Qt's bridge sends events only once it has heard of a listener: give it a moment.
        GLib.timeout_add(1500, lambda: GLib.timeout_add(TICK_MS, tick) and False)
        pyatspi.Registry.start()
        return self.seen


def main():
    today = datetime.date.fromisoformat(sys.argv[1])
    app = program()
    if app is None:
        print("FAIL: the program is not on the accessibility bus")
        return 1
    failures = []
    found = check_names(app, failures)
    if found:
        day, count = found
        if day.description != long_date(today):
            failures.append(f"the calendar describes \"{day.description}\", not \"{long_date(today)}\"")
        seen = Keyboard(day, today, failures).run()
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"{count} shown accessible objects; every list, the calendar and the buttons are named; "
              f"the lists told their rows and the calendar its dates: {seen}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
