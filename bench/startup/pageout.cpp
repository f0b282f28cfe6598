// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Asks the kernel to reclaim what it can of another process's memory now, as it would under
// memory pressure: every mapping of the process is handed to process_madvise(MADV_PAGEOUT).
// Clean file pages are dropped (read again from the file when touched); anonymous and dirty pages
// go only where there is swap to take them. The process itself is neither stopped nor told.
// usage: pageout <pid>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21
#endif

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pageout <pid>\n");
        return 2;
    }
    const pid_t pid = static_cast<pid_t>(std::atol(argv[1]));
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        std::fprintf(stderr, "pageout: pidfd_open %d: %s\n", pid, std::strerror(errno));
        return 1;
    }
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::vector<iovec> ranges;
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) != 2 || to <= from)
            continue;
        if (line.find("[vsyscall]") != std::string::npos)
            continue;
        ranges.push_back({reinterpret_cast<void*>(from), to - from});
    }
    // Batches within the kernel's limit of ranges a call (UIO_MAXIOV); a range the kernel refuses
    // (a special mapping) is passed over and the rest of its batch done one by one.
    long advised = 0;
    constexpr std::size_t Batch = 512;
    for (std::size_t at = 0; at < ranges.size(); at += Batch) {
        const std::size_t count = std::min(Batch, ranges.size() - at);
        if (syscall(SYS_process_madvise, pidfd, &ranges[at], count, MADV_PAGEOUT, 0) >= 0) {
            advised += static_cast<long>(count);
            continue;
        }
        for (std::size_t i = at; i < at + count; ++i)
            if (syscall(SYS_process_madvise, pidfd, &ranges[i], 1, MADV_PAGEOUT, 0) >= 0)
                ++advised;
    }
    close(pidfd);
    if (advised == 0) {
        std::fprintf(stderr, "pageout: the kernel took no range of %d: %s\n", pid, std::strerror(errno));
        return 1;
    }
    return 0;
}
