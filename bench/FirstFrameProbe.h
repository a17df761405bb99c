#pragma once
// Shared by the first-frame programs: notices the first paint of a top-level
// window, waits until that frame has reached the X server, then prints how
// long the process took to get there and how much memory it holds, and ends
// the process.
//
// The time runs from the launch time the runner passes in
// ORRELIS_BENCH_LAUNCH_US (bash's $EPOCHREALTIME, taken just before the
// program is executed), so it covers exec, the dynamic loader, static
// constructors, the toolkit and the program's own start-up. Without that
// variable it falls back to the process start time in /proc/self/stat
// (10 ms resolution).
//
// Printed on one line, key=value:
//   first_frame_ms   launch -> first frame flushed and synced with the server
//   main_ms          launch -> main() entered (exec + loader + static init)
//   app_ms           launch -> QApplication constructed
//   paint_ms         launch -> first paint event delivered to the window
//   rss_kib pss_kib pss_anon_kib pss_file_kib pss_shmem_kib
//                    from /proc/self/smaps_rollup
// With ORRELIS_BENCH_SMAPS=<file> the full /proc/self/smaps is copied there
// at that moment, to see which mappings the memory is in.

#include "BenchSupport.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace bench {

inline double realtimeMicros() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

inline double boottimeMicros() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Process start as a CLOCK_REALTIME instant, in microseconds.
inline double processStartMicros() {
    if (const char* launch = std::getenv("ORRELIS_BENCH_LAUNCH_US"); launch && *launch) {
        // $EPOCHREALTIME is "seconds.micros" (the decimal mark may be a comma
        // in some locales).
        std::string text(launch);
        for (char& c : text)
            if (c == ',') c = '.';
        const std::size_t dot = text.find('.');
        const double seconds = std::strtod(text.substr(0, dot).c_str(), nullptr);
        const double micros = dot == std::string::npos ? 0 : std::strtod(("0" + text.substr(dot)).c_str(), nullptr) * 1e6;
        return seconds * 1e6 + micros;
    }
    std::ifstream stat("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22 (starttime) counts clock ticks since boot; the fields after
    // the command name in parentheses start at field 3.
    std::istringstream rest(content.substr(content.rfind(')') + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int index = 3; rest >> field; ++index) {
        if (index == 22) {
            startTicks = std::stoull(field);
            break;
        }
    }
    const double startBoot = startTicks * 1e6 / double(sysconf(_SC_CLK_TCK));
    return realtimeMicros() - (boottimeMicros() - startBoot);
}

// Taken as early as static initialisation of the benchmark executable runs.
inline double& mainEnteredMicros() {
    static double at = 0;
    return at;
}

class FirstFrameProbe : public QObject {
public:
    // Marks main() entered; call first thing in main().
    static void markMain() { mainEnteredMicros() = realtimeMicros(); }

    // Call right after the QApplication exists; watches every object.
    explicit FirstFrameProbe(QApplication& app) : start_(processStartMicros()) {
        appAt_ = realtimeMicros();
        // Watched from outside (first_pixel_watch): the program runs as it
        // would, without the probe's sync and exit.
        if (const char* watched = std::getenv("ORRELIS_BENCH_WATCHED"); watched && *watched) return;
        app.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            seen_ = true;
            paintAt_ = realtimeMicros();
            // Runs once the paint has finished and the back buffer has been
            // flushed to the window.
            QTimer::singleShot(0, [this] { report(); });
        }
        return false;
    }

private:
    void report() {
        syncWithServer();
        const double frameAt = realtimeMicros();
        const auto memory = memoryRollup();
        auto kib = [&](const char* key) {
            const auto it = memory.find(key);
            return it == memory.end() ? -1L : it->second;
        };
        std::printf(
            "first_frame_ms=%.2f main_ms=%.2f app_ms=%.2f paint_ms=%.2f rss_kib=%ld pss_kib=%ld "
            "pss_anon_kib=%ld pss_file_kib=%ld pss_shmem_kib=%ld\n",
            (frameAt - start_) / 1e3, (mainEnteredMicros() - start_) / 1e3, (appAt_ - start_) / 1e3,
            (paintAt_ - start_) / 1e3, kib("Rss"), kib("Pss"), kib("Pss_Anon"), kib("Pss_File"),
            kib("Pss_Shmem"));
        if (const char* copy = std::getenv("ORRELIS_BENCH_SMAPS"); copy && *copy) {
            std::ifstream in("/proc/self/smaps");
            std::ofstream(copy) << in.rdbuf();
        }
        exitNow();
    }

    double start_;
    double appAt_ = 0;
    double paintAt_ = 0;
    bool seen_ = false;
};

}  // namespace bench
