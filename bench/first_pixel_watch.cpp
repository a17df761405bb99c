// Watches a program's first frame from outside, as the user sees it: starts
// the program, then notes when the first window is mapped on the root
// window (the map event) and when the first pixel of a box on the screen
// changes (the root window's pixels in the box, polled every millisecond).
// Then it keeps watching until the box has not changed for 300 ms: the
// last change is when the finished picture arrived (the first change could
// be a flash of an unpainted window). Ends the program afterwards, waits
// until its window is gone, and prints, on one line:
//   map_ms=<launch to first map>  pixel_ms=<launch to a pixel changed>
//   picture_ms=<launch to the box's last change>
// (-1 for what did not happen within the time-out).
//
//   first_pixel_watch <x> <y> <width> <height> <program> [arguments...]
//   environment: WATCH_TIMEOUT_MS (10000)
//
// The program gets ORRELIS_BENCH_LAUNCH_US, the launch time on the same
// clock, and ORRELIS_BENCH_WATCHED=1 (the first-frame programs then neither
// print nor end at their first frame: the program runs as it would).

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <memory>
#include <string>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double realtimeMicros() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

struct Box {
    int x, y, width, height;
};

// The root window's pixels in the box; empty when they cannot be read.
std::string pixels(xcb_connection_t* x, xcb_window_t root, const Box& box) {
    const auto cookie = xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, root, box.x, box.y, box.width, box.height, ~0u);
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(x, cookie, nullptr), &std::free);
    if (!reply) return {};
    return std::string(reinterpret_cast<const char*>(xcb_get_image_data(reply.get())),
                       xcb_get_image_data_length(reply.get()));
}

// The box's centre pixel as rrggbb (32-bit pixels), or "-".
std::string centre(const std::string& data, const Box& box) {
    const std::size_t at = (std::size_t(box.height / 2) * std::size_t(box.width) + std::size_t(box.width / 2)) * 4;
    if (data.size() < at + 4) return "-";
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", static_cast<unsigned char>(data[at + 2]),
                  static_cast<unsigned char>(data[at + 1]), static_cast<unsigned char>(data[at]));
    return text;
}

// True when a map of a child of the root window was among the events.
bool sawMap(xcb_connection_t* x, xcb_window_t root) {
    bool mapped = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
            reinterpret_cast<xcb_map_notify_event_t*>(event)->event == root)
            mapped = true;
        std::free(event);
    }
    return mapped;
}

void stop(pid_t child) {
    kill(child, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) return;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: first_pixel_watch <x> <y> <width> <height> <program> [arguments...]\n");
        return 2;
    }
    const Box box{std::atoi(argv[1]), std::atoi(argv[2]), std::max(1, std::atoi(argv[3])),
                  std::max(1, std::atoi(argv[4]))};
    const char* timeoutText = std::getenv("WATCH_TIMEOUT_MS");
    const double timeoutMs = timeoutText ? std::atof(timeoutText) : 10000;

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "first_pixel_watch: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    const std::string before = pixels(x, root, box);  // also a round trip: the mask is in force
    sawMap(x, root);

    const double launch = realtimeMicros();
    char launchText[32];  // seconds.micros, like bash's $EPOCHREALTIME
    const long long launchMicros = static_cast<long long>(launch);
    std::snprintf(launchText, sizeof launchText, "%lld.%06lld", launchMicros / 1000000, launchMicros % 1000000);
    setenv("ORRELIS_BENCH_LAUNCH_US", launchText, 1);
    setenv("ORRELIS_BENCH_WATCHED", "1", 1);
    pid_t child = 0;
    if (posix_spawn(&child, argv[5], nullptr, nullptr, argv + 5, environ) != 0) {
        std::fprintf(stderr, "first_pixel_watch: cannot start %s: %s\n", argv[5], std::strerror(errno));
        return 1;
    }

    double mapAt = -1, pixelAtMs = -1;
    std::string firstSeen;
    const int fd = xcb_get_file_descriptor(x);
    while ((realtimeMicros() - launch) / 1e3 < timeoutMs) {
        pollfd watch{fd, POLLIN, 0};
        poll(&watch, 1, 1);
        const double now = (realtimeMicros() - launch) / 1e3;
        if (mapAt < 0 && sawMap(x, root)) mapAt = now;
        if (std::string now = pixels(x, root, box); now != before) {
            pixelAtMs = (realtimeMicros() - launch) / 1e3;
            firstSeen = now;
            if (mapAt < 0 && sawMap(x, root)) mapAt = pixelAtMs;
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            child = 0;
            break;
        }
    }
    double pictureAtMs = pixelAtMs;
    if (pixelAtMs >= 0) {
        std::string last = pixels(x, root, box);
        double now = pixelAtMs;
        while (now - pictureAtMs < 300 && now < timeoutMs) {
            usleep(1000);
            now = (realtimeMicros() - launch) / 1e3;
            std::string current = pixels(x, root, box);
            if (current != last) {
                pictureAtMs = now;
                last = std::move(current);
            }
        }
    }
    std::printf("map_ms=%.2f pixel_ms=%.2f picture_ms=%.2f first=%s last=%s\n", mapAt, pixelAtMs, pictureAtMs,
                centre(firstSeen, box).c_str(), centre(pixels(x, root, box), box).c_str());
    std::fflush(stdout);
    if (child) stop(child);
    // The next run starts from the screen as it was: wait (up to a second)
    // until the server has taken the ended program's window away.
    for (int i = 0; i < 1000 && pixels(x, root, box) != before; ++i) usleep(1000);
    xcb_disconnect(x);
    return pixelAtMs < 0 ? 1 : 0;
}
