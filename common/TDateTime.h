// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The date-time type every part of the program shares: the engine, the date functions, the
// calendar and the window.
#pragma once

// A date-time as a linear count of days since 1899-12-30 00:00, negative before it. The day of a
// value is its floor and its time of day the value minus that floor. Local clock time in the
// calendar and the window, Universal Time inside the engine.
using TDateTime = double;
