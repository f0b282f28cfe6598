// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResidentPages.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__linux__)
namespace {

struct TSearch {
    std::uintptr_t begin;
    std::uintptr_t end;
    bool found;
    std::uintptr_t segmentBegin;
    std::uintptr_t segmentEnd;
};

// True when the range lies in a loaded segment that is neither writable nor made writable for
// relocation: the loader maps such segments privately from the file and they are never written.
int InReadOnlySegment(dl_phdr_info* info, std::size_t, void* data)
{
    auto* search = static_cast<TSearch*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W))
            continue;
        const std::uintptr_t first = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t last = first + segment.p_filesz; // beyond it: zero fill, not file
        if (search->begin >= first && search->end <= last) {
            search->found = true;
            search->segmentBegin = first;
            search->segmentEnd = last;
            return 1;
        }
    }
    return 0;
}

} // namespace
#endif

std::size_t ReleaseResidentPages(const void* data, std::size_t size, std::size_t reach)
{
#if defined(__linux__) && defined(MADV_DONTNEED)
    if (!data || size == 0)
        return 0;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = begin + size;
    if (end < begin)
        return 0;
    TSearch search{begin, end, false, 0, 0};
    dl_iterate_phdr(InReadOnlySegment, &search);
    if (!search.found)
        return 0;
    const std::uintptr_t from = begin - std::min(reach, begin - search.segmentBegin);
    const std::uintptr_t to = end + std::min(reach, search.segmentEnd - end);
    const std::uintptr_t first = (from + page - 1) / page * page;
    const std::uintptr_t last = to / page * page;
    if (first >= last)
        return 0;
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0)
        return 0;
    return last - first;
#else
    (void)data;
    (void)size;
    (void)reach;
    return 0;
#endif
}
