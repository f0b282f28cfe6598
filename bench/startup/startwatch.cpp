// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and watches, on the X server itself, for its window: the moment the window is
// mapped and the moment its first whole frame lands in it (the X DAMAGE extension reports the
// window's pixels changing, whatever the program used to put them there). Times are counted from
// just before the program's process is created. After the frame it waits a while and reads the
// memory the process holds for itself (smaps_rollup: its private dirty pages, which only it can
// give back, and its unique set, private clean pages included), its threads, its CPU time and the
// image plugins it has loaded.
// usage: startwatch [-s WxH] [-w seconds] program [arguments...]
//   -s  the size of the window to watch (default 800x480)
//   -w  seconds to wait after the frame before reading the process and ending it (default 3)
// prints one line: mapped_ms frame_ms private_dirty_kB uss_kB threads cpu_ms plugins
// (plugins: the image-format plugins mapped into the process, comma-separated, or "-")
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

double NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long StatusField(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    return -1;
}

// A field of the process's summed memory map, in kB.
long RollupField(pid_t pid, const char* field)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(rollup, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    return -1;
}

// CPU time of all the process's threads so far, from the scheduler's own account.
double CpuMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    double ns = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        double onCpu = 0;
        if (stat >> onCpu)
            ns += onCpu;
    }
    closedir(dir);
    return ns / 1e6;
}

std::string ImagePlugins(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> names;
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t at = line.find("/imageformats/");
        if (at != std::string::npos)
            names.insert(line.substr(at + 14));
    }
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ",") + name;
    return list.empty() ? "-" : list;
}

} // namespace

int main(int argc, char** argv)
{
    int width = 800, height = 480;
    double wait = 3;
    int opt;
    while ((opt = getopt(argc, argv, "+s:w:")) != -1) {
        if (opt == 's' && std::sscanf(optarg, "%dx%d", &width, &height) == 2)
            continue;
        if (opt == 'w') {
            wait = std::atof(optarg);
            continue;
        }
        std::fprintf(stderr, "usage: startwatch [-s WxH] [-w seconds] program [arguments...]\n");
        return 2;
    }
    if (optind >= argc) {
        std::fprintf(stderr, "startwatch: no program\n");
        return 2;
    }

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "startwatch: no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "startwatch: the X server has no DAMAGE extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t selected = xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &rootMask);
    if (xcb_generic_error_t* error = xcb_request_check(x, selected)) {
        std::free(error);
        std::fprintf(stderr, "startwatch: cannot watch the root window\n");
        return 1;
    }

    const double started = NowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[optind], argv + optind);
        _exit(127);
    }
    if (child < 0)
        return 1;

    xcb_window_t window = XCB_NONE;
    double mapped = -1, frame = -1;
    long long painted = 0;
    const long long area = static_cast<long long>(width) * height;
    const int fd = xcb_get_file_descriptor(x);
    while (frame < 0 && NowMs() - started < 20000) {
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (!event) {
            if (xcb_connection_has_error(x))
                break;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 100);
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "startwatch: the program ended before its first frame\n");
                return 1;
            }
            continue;
        }
        const double at = NowMs();
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY && window == XCB_NONE) {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (created->parent == root && created->width == width && created->height == height
                && !created->override_redirect) {
                window = created->window;
                const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(x, window, XCB_CW_EVENT_MASK, &mask);
                xcb_damage_create(x, xcb_generate_id(x), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(x);
            }
        } else if (type == XCB_MAP_NOTIFY && window != XCB_NONE) {
            if (reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == window && mapped < 0)
                mapped = at - started;
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY && window != XCB_NONE) {
            const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            if (notify->drawable == window) {
                painted += static_cast<long long>(notify->area.width) * notify->area.height;
                // The first frame: most of the window drawn (one flush of the whole window, as a rule).
                if (painted * 10 >= area * 9)
                    frame = at - started;
            }
        }
        std::free(event);
    }

    if (frame >= 0)
        usleep(static_cast<useconds_t>(wait * 1e6));
    const long dirty = RollupField(child, "Private_Dirty");
    const long uss = dirty + RollupField(child, "Private_Clean");
    const long threads = StatusField(child, "Threads");
    const double cpu = CpuMs(child);
    const std::string plugins = ImagePlugins(child);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    xcb_disconnect(x);
    if (frame < 0) {
        std::fprintf(stderr, "startwatch: no %dx%d window drew its first frame\n", width, height);
        return 1;
    }
    std::printf("%.1f %.1f %ld %ld %ld %.1f %s\n", mapped, frame, dirty, uss, threads, cpu, plugins.c_str());
    return 0;
}
