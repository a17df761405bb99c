// Times the settings engine on a settings file like the one the widget keeps:
// reading every key at start-up, saving one key, and saving a batch of keys
// as the preferences window does. Prints medians in microseconds.
//
//   settings_bench [folder]     (default: the system's temporary folder)

#include "BenchSupport.h"

#include "core/IniFile.h"
#include "core/SettingsKeys.h"
#include "platform/IniStore.h"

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

// Every key of the program's keys table with its default (empty when it has
// none), in the order start-up reads them.
std::vector<std::pair<std::string, std::string>> tableKeys() {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const orrelis::SettingKey& key : orrelis::settingKeys())
        keys.emplace_back(key.name, key.defaultValue ? key.defaultValue : "");
    return keys;
}

const std::vector<std::pair<std::string, std::string>> kKeys = tableKeys();

// The keys start-up reads from the file.
std::size_t startupKeyCount() {
    std::size_t count = 0;
    for (const orrelis::SettingKey& key : orrelis::settingKeys())
        if (key.read == orrelis::KeyRead::AtStart) ++count;
    return count;
}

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

    const std::size_t startupKeys = startupKeyCount();
    const double startup = medianMicros(200, [&](int) {
        for (const orrelis::SettingKey& key : orrelis::settingKeys()) {
            if (key.read != orrelis::KeyRead::AtStart) continue;
            if (orrelis::ini::readValue(file, kSection, key.name).size() > 499) {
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
        for (const orrelis::SettingKey& key : orrelis::settingKeys()) {
            if (key.read != orrelis::KeyRead::AtStart) continue;
            if (orrelis::ini::lookup(text, kSection, key.name).size() > 499) {
                fail("lookup");
            }
        }
    });

    std::printf("settings file: %s (%zu keys)\n", file.c_str(), kKeys.size());
    std::printf("start-up read, %zu readValue calls:  %10.1f us (median of 200)\n", startupKeys, startup);
    std::printf("one writeValue (atomic replace):    %10.1f us (median of 200)\n", single);
    std::printf("30 writeValue calls in a row:       %10.1f us (median of 30)\n", batch);
    std::printf("%zu lookups in memory (parse only):  %10.1f us (median of 2000)\n", startupKeys, inMemory);
    return 0;
}
