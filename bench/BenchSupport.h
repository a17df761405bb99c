#pragma once
// What the benchmark programs share: the clock and the statistics, the
// printed rows, driving the event loop by hand, a throw-away settings
// folder, the X server, the widget's process services with the program
// folder (and, if asked, a message loop that returns at once), and a watch
// on the paint events a window receives.

#include "app/Wiring.h"
#include "platform/Platform.h"
#include "platform/SessionBus.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QString>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

// From Xlib; declared here so that Xlib's macros (None, Bool, ...) stay out
// of the programs that do not include it themselves.
extern "C" int XSync(Display* display, int discard);

namespace bench {

// ------------------------------------------------------------ time, figures

// A monotonic instant in milliseconds.
inline double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The middle value (the mean of the two middle ones for an even count); NaN
// when there is none.
inline double median(std::vector<double> values) {
    if (values.empty()) return std::nan("");
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The value below which the fraction `p` of the values lie (nearest rank).
inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return std::nan("");
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * (values.size() - 1) + 0.5))];
}

// Runs `body` `times` times and appends how long each run took, in ms.
template <class Body>
void timeEach(int times, std::vector<double>& into, Body&& body) {
    for (int i = 0; i < times; ++i) {
        const double t0 = nowMs();
        body();
        into.push_back(nowMs() - t0);
    }
}

// How many repetitions a figure gets: the first argument (at least 10), else
// `fallback`.
inline int runsArgument(int argc, char** argv, int fallback) {
    return argc > 1 ? std::max(10, std::atoi(argv[1])) : fallback;
}

// The repetitions are spread over this many rounds that take turns between
// the cases measured, so that a slower phase of a shared machine does not
// fall on one case only.
inline constexpr int kRounds = 5;
inline int perRound(int runs) { return std::max(2, runs / kRounds); }

// One row of the runner's table: "row<TAB>section<TAB>what<TAB>value<TAB>note".
inline void row(const char* section, const QString& what, const QString& value, const QString& note = {}) {
    std::printf("row\t%s\t%s\t%s\t%s\n", section, qPrintable(what), qPrintable(value), qPrintable(note));
    std::fflush(stdout);
}

inline QString ms(double value) { return QString::asprintf("%.3f ms", value); }

// Ends the process with what was printed flushed, without tearing anything
// down (the widget's forms are not built to be destroyed).
[[noreturn]] inline void exitNow(int code = 0) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

// ---------------------------------------------------------------- memory

// Rss, Pss, Pss_Anon, Pss_File, ... of the whole process, in KiB.
inline std::map<std::string, long> memoryRollup() {
    std::map<std::string, long> values;
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.find("kB") == std::string::npos) continue;
        values[line.substr(0, colon)] = std::atol(line.c_str() + colon + 1);
    }
    return values;
}

// ------------------------------------------------------ files and folders

// A folder of our own, "<prefix>-XXXXXX" in `base`; removed with what it
// holds by remove() or when this goes away (call remove() before exitNow).
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix,
                           const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() { remove(); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

    void remove() {
        if (path_.empty()) return;
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        path_.clear();
    }

private:
    std::filesystem::path path_;
};

// Makes `folder` the XDG config home, holding Orrelis/settings.ini with the
// first-run behaviour switched off and `moreKeys` ("key=value\r\n" lines).
inline bool useAsConfigHome(const std::filesystem::path& folder, const std::string& moreKeys = {}) {
    std::error_code error;
    std::filesystem::create_directories(folder / "Orrelis", error);
    std::ofstream file(folder / "Orrelis" / "settings.ini", std::ios::binary);
    file << "[Software\\Orrelis]\r\nfirstTimeRun=false\r\n" << moreKeys;
    if (!file.flush()) return false;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    return true;
}

// The folder holding resources/: $ORRELIS_BENCH_PROGRAM_FOLDER, else the
// executable's folder or the one above it (the build tree keeps resources/
// beside the orrelis executable, one level above bench/). Needs the
// application object.
inline QString programFolderWithResources() {
    if (const char* folder = std::getenv("ORRELIS_BENCH_PROGRAM_FOLDER"); folder && *folder)
        return QString::fromLocal8Bit(folder);
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {here, here + "/.."}) {
        if (QFileInfo::exists(candidate + "/resources/images/Orrelis.png"))
            return QDir::cleanPath(candidate);
    }
    return here;
}

// ------------------------------------------------------------- X server

// False, with a word on standard error, when there is no X server to use;
// otherwise has Qt talk to it through xcb. Call before the application
// object exists.
inline bool useXServer(const char* program) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "%s: needs an X server (DISPLAY); run_benchmarks.sh starts one\n", program);
        return false;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

// Waits until the X server has handled every request sent so far (a frame
// that was flushed is then on the screen).
inline void syncWithServer() {
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (Display* display = x11->display()) XSync(display, 0);
    }
}

// ------------------------------------------------------------ event loop

// Processes events until `done` holds or `timeoutMs` passes; false on the
// time-out.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const double until = nowMs() + timeoutMs;
    while (!done()) {
        if (nowMs() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(500);
    }
    return true;
}

// Processes events for `timeoutMs` (lets a window manager or a compositor
// settle).
inline void pumpFor(int timeoutMs) {
    pumpUntil([] { return false; }, timeoutMs);
}

// Remembers the region of every paint event the watched object receives.
class PaintWatcher : public QObject {
public:
    int paints = 0;
    double lastPaintAt = 0;  // when the last paint event arrived, nowMs()
    QRegion lastRegion;
    QRegion unitedSinceReset;

    void reset() {
        paints = 0;
        unitedSinceReset = QRegion();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            lastPaintAt = nowMs();
            ++paints;
            lastRegion = static_cast<QPaintEvent*>(event)->region();
            unitedSinceReset += lastRegion;
        }
        return false;
    }
};

// ------------------------------------------------------------ the widget

// Names the application and keeps it running without windows, as the
// program's main() does.
inline void setUpLikeTheProgram() {
    QApplication::setApplicationName("Orrelis");
    QApplication::setQuitOnLastWindowClosed(false);
    orrelis::startAccessibilityWithoutAutolaunch();
    orrelis::connectHooks();
}

enum class MessageLoop { Real, ReturnsAtOnce };

// The real process services, except that the program folder is the one that
// holds resources/ (the bench executables live one folder below it) and
// that, with MessageLoop::ReturnsAtOnce, the message loop returns at once:
// the benchmark then drives the events itself.
class BenchProcess : public orrelis::ProcessService {
public:
    BenchProcess(orrelis::ProcessService& real, std::string folder, MessageLoop loop)
        : real_(real), folder_(std::move(folder)), loop_(loop) {}
    void exitProcess(int code) override { real_.exitProcess(code); }
    int runMessageLoop() override { return loop_ == MessageLoop::Real ? real_.runMessageLoop() : 0; }
    std::string programFolder() const override { return folder_; }
    std::string executablePath() const override { return real_.executablePath(); }

private:
    orrelis::ProcessService& real_;
    std::string folder_;
    MessageLoop loop_;
};

// Puts a BenchProcess in place of the process services in force; once per
// program, after the application object exists.
inline BenchProcess& installBenchProcess(MessageLoop loop) {
    static BenchProcess process(orrelis::platform().process(), programFolderWithResources().toStdString(), loop);
    orrelis::Platform services = orrelis::platform();
    services.process_ = &process;
    orrelis::installPlatform(services);
    return process;
}

}  // namespace bench
