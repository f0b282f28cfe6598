// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The failures the window and the calendar expect from a step and answer themselves, with a message or by keeping
// what it showed: a date or time that does not exist or lies outside 0001-01-01 … 9999-12-31
// (DateUtils::EDateError, from encoding and decoding), and a year outside the season algorithm's
// -1000 … 3000 (TimeFunc::E_OutOfAlgorithRange). Anything else a step throws is a programming
// error and goes on to the caller.
#pragma once

#include "DateUtils.h"
#include "TimeFunc.h"

namespace ExpectedFailures {

// Runs step; true when it ran to its end, false when it failed in one of the expected ways.
template <typename Step>
bool Run(Step&& step)
{
    try {
        step();
        return true;
    } catch (const DateUtils::EDateError&) {
    } catch (const TimeFunc::E_OutOfAlgorithRange&) {
    }
    return false;
}

} // namespace ExpectedFailures
