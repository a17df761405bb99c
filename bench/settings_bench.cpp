// Times the settings engine on a settings file like the one the widget keeps:
// reading every key at start-up, saving one key, and saving a batch of keys
// as the preferences window does. Prints medians in microseconds.
//
//   settings_bench [folder]     (default: the system's temporary folder)

#include "BenchSupport.h"

#include "core/IniFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kSection = "Software\\Orrelis";

const std::vector<std::pair<std::string, std::string>> kKeys = {
    {"startup", "1"}, {"gaugeSize", "25"}, {"prefsFont", "times new roman"}, {"maximiseFormX", " 512"},
    {"maximiseFormY", "384"}, {"clipBFile", ""}, {"scrollWheelDirection", "1"}, {"widgetPosition", "0"},
    {"preventDragging", "0"}, {"opacity", "100"}, {"widgetHidden", "0"}, {"hidingTime", "0"},
    {"ignoreMouse", "0"}, {"sampleInterval", "1"}, {"debug", "0"}, {"dblClickCommand", ""},
    {"openFile", ""}, {"defaultEditor", "\"C:\\Program Files\\editor.exe\""}, {"prefsFontSize", "8"},
    {"prefsFontItalics", "false"}, {"prefsFontColour", "0"}, {"displayScreenFont", "courier new"},
    {"displayScreenFontSize", "5"}, {"windowLevel", "1"}, {"multiMonitorResize", "0"},
    {"formHighDpiXPos", "200"}, {"formHighDpiYPos", "300"}, {"formLowDpiXPos", "150"},
    {"formLowDpiYPos", "250"}, {"lastSelectedTab", "general"}, {"enableSounds", "1"},
    {"enableTooltips", "1"}, {"showTaskbar", "0"}, {"dpiAwareness", "0"}, {"aspectHidden", "0"},
    {"unhide", "false"}, {"clockFaceSwitchPref", "0"}, {"skinTheme", "dark"}, {"firstTimeRun", "false"},
    {"lastUpdateCheck", "45123"}};

std::string settingsText() {
    std::string text = "[" + kSection + "]\r\n";
    for (const auto& [key, value] : kKeys) {
        text += key + "=" + value + "\r\n";
    }
    return text;
}

// Median duration of `runs` calls of `body`, in microseconds.
double medianMicros(int runs, const std::function<void(int)>& body) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        body(run);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    return bench::median(std::move(times));
}

void fail(const char* what) {
    std::fprintf(stderr, "settings_bench: %s failed\n", what);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const bench::ScratchFolder scratch("orrelis-bench", argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path());
    if (!scratch.made()) {
        fail("creating the scratch folder");
    }
    const std::string file = (scratch.path() / "settings.ini").string();
    std::ofstream(file, std::ios::binary) << settingsText();

    const double startup = medianMicros(200, [&](int) {
        for (std::size_t i = 0; i < 38; ++i) {
            if (orrelis::ini::readValue(file, kSection, kKeys[i].first).size() > 499) {
                fail("reading");
            }
        }
    });
    const double single = medianMicros(200, [&](int run) {
        if (!orrelis::ini::writeValue(file, kSection, "gaugeSize", std::to_string(20 + run % 2))) {
            fail("writing");
        }
    });
    const double batch = medianMicros(30, [&](int run) {
        for (std::size_t i = 0; i < 30; ++i) {
            if (!orrelis::ini::writeValue(file, kSection, kKeys[i].first, std::to_string(run + i))) {
                fail("writing");
            }
        }
    });
    const std::string text = settingsText();
    const double inMemory = medianMicros(2000, [&](int) {
        for (std::size_t i = 0; i < 38; ++i) {
            if (orrelis::ini::lookup(text, kSection, kKeys[i].first).size() > 499) {
                fail("lookup");
            }
        }
    });

    std::printf("settings file: %s (%zu keys)\n", file.c_str(), kKeys.size());
    std::printf("start-up read, 38 readValue calls:  %10.1f us (median of 200)\n", startup);
    std::printf("one writeValue (atomic replace):    %10.1f us (median of 200)\n", single);
    std::printf("30 writeValue calls in a row:       %10.1f us (median of 30)\n", batch);
    std::printf("38 lookups in memory (parse only):  %10.1f us (median of 2000)\n", inMemory);
    return 0;
}
