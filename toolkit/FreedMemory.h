// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Handing memory the program has freed back to the system.
#pragma once

// The C library keeps freed memory for the next allocations; a program about to sit idle for long
// (hidden in the notification area) gives the free pages of its heap back instead, so that what it
// holds while hidden is what it uses. Returns whether any memory went back. Does nothing where the
// C library cannot do it.
bool ReturnFreedMemory();
