// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Gives back the memory pages that hold [data, data + size) when those bytes are part of a
// read-only segment of the program or a library, i.e. a private mapping of a file that nobody
// has written to: the kernel simply drops the pages from the process and reads the same bytes
// from the file again if they are ever touched. Only pages wholly inside the range, widened by
// reach bytes on each side (within the same segment), are dropped: reading a page also maps its
// neighbours (the kernel's fault-around), which the reader never asked for.
// Anything else (heap, writable data) is left alone. Returns the number of bytes given back.
std::size_t ReleaseResidentPages(const void* data, std::size_t size, std::size_t reach = 0);
