// Times the settings engine on a settings file like the one the widget keeps
// (every key of the keys table): reading every key at start-up, saving one
// key, and saving the 30 keys of the preferences window's Save, as 30 single
// writes and as one batch. Then the same start-up read and the check for the
// "unhide" request on a large file (tens of MB), the old way (a file read per
// key; the request taken under the lock) against the current one (one read;
// a scan for the key's name before any lock). Prints medians in microseconds.
//
//   settings_bench [folder] [large-MiB]   (default: the temporary folder, 50)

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
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orrelis::KeyRead;
using orrelis::settingKeys;

const std::string kSection = "Software\\Orrelis";

// A typical value for every key of the table (its default, or a number);
// no "unhide": that key is there only while a request waits.
std::string settingsText() {
    std::string text = "[" + kSection + "]\r\n";
    for (const orrelis::SettingKey& key : settingKeys()) {
        if (std::string_view(key.name) == "unhide") continue;
        text += std::string(key.name) + "=" + (key.defaultValue ? key.defaultValue : "120") + "\r\n";
    }
    return text;
}

// The keys start-up reads, in their order.
std::vector<std::string> startupKeys() {
    std::vector<std::string> keys;
    for (const orrelis::SettingKey& key : settingKeys())
        if (key.read == KeyRead::AtStart) keys.emplace_back(key.name);
    return keys;
}

// The first 30 keys of the table: as many as the preferences' Save writes.
std::vector<orrelis::ini::Entry> saveBatch(int run) {
    std::vector<orrelis::ini::Entry> entries;
    for (const orrelis::SettingKey& key : settingKeys()) {
        if (entries.size() == 30) break;
        entries.push_back({key.name, std::to_string(run + entries.size())});
    }
    return entries;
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
    const long largeMiB = argc > 2 ? std::atol(argv[2]) : 50;
    const std::string file = (scratch.path() / "settings.ini").string();
    std::ofstream(file, std::ios::binary) << settingsText();
    const std::vector<std::string> keys = startupKeys();

    const double startup = medianMicros(200, [&](int) {
        for (const std::string& key : keys) {
            if (orrelis::ini::readValue(file, kSection, key).size() > 499) fail("reading");
        }
    });
    const std::vector<std::string_view> names(keys.begin(), keys.end());
    const double startupOnce = medianMicros(200, [&](int) {
        if (orrelis::ini::lookupAll(orrelis::ini::readText(file), kSection, names).size() != keys.size())
            fail("reading");
    });
    const double single = medianMicros(200, [&](int run) {
        if (!orrelis::ini::writeValue(file, kSection, "gaugeSize", std::to_string(20 + run % 2))) fail("writing");
    });
    // Single writes and batches alternate, so both meet the same disk.
    std::vector<double> singles, batches;
    for (int run = 0; run < 30; ++run) {
        const std::vector<orrelis::ini::Entry> entries = saveBatch(run);
        singles.push_back(medianMicros(1, [&](int) {
            for (const auto& entry : entries)
                if (!orrelis::ini::writeValue(file, kSection, entry.key, entry.value)) fail("writing");
        }));
        const std::vector<orrelis::ini::Entry> changed = saveBatch(run + 1000);  // new values, as a Save has
        batches.push_back(medianMicros(1, [&](int) {
            if (!orrelis::ini::writeValues(file, kSection, changed)) fail("writing a batch");
        }));
    }
    const double thirtySingles = bench::median(std::move(singles));
    const double thirtyBatched = bench::median(std::move(batches));
    const std::string text = settingsText();
    const double inMemory = medianMicros(2000, [&](int) {
        for (const std::string& key : keys) {
            if (orrelis::ini::lookup(text, kSection, key).size() > 499) fail("lookup");
        }
    });

    std::printf("settings file: %s (%zu keys, %zu read at start-up)\n", file.c_str(), settingKeys().size(),
                keys.size());
    std::printf("start-up read, %zu readValue calls: %10.1f us (median of 200)\n", keys.size(), startup);
    std::printf("start-up read, one read, one pass:  %10.1f us (median of 200; what readSettingsFile does)\n",
                startupOnce);
    std::printf("one writeValue (atomic replace):    %10.1f us (median of 200)\n", single);
    std::printf("30 writeValue calls in a row:       %10.1f us (median of 30)\n", thirtySingles);
    std::printf("30 keys in one writeValues batch:   %10.1f us (median of 30; %.1fx faster than 30 single writes)\n",
                thirtyBatched, thirtySingles / thirtyBatched);
    std::printf("%zu lookups in memory (parse only):  %10.1f us (median of 2000)\n", keys.size(), inMemory);

    if (largeMiB <= 0) return 0;
    // A large file: comment lines up to the size, then the keys, so that
    // every lookup goes through the whole file.
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        const std::string filler = "; " + std::string(76, 'x') + "\r\n";
        for (long written = 0; written < largeMiB * 1024 * 1024; written += static_cast<long>(filler.size()))
            out << filler;
        out << settingsText();
    }
    const double largeStartup = medianMicros(1, [&](int) {
        for (const std::string& key : keys) orrelis::ini::readValue(file, kSection, key);
    });
    const double largeStartupOnce = medianMicros(3, [&](int) {
        orrelis::ini::lookupAll(orrelis::ini::readText(file), kSection, names);
    });
    // No request in the file (the usual case): the old check locked and
    // parsed the whole file; the current one scans for the name first.
    const double unhideLocked = medianMicros(5, [&](int) {
        if (orrelis::ini::takeIfEquals(file, kSection, "unhide", "true")) fail("no request expected");
    });
    const double unhideScan = medianMicros(5, [&](int) {
        if (orrelis::ini::mayHoldKey(file, "unhide") &&
            orrelis::ini::takeIfEquals(file, kSection, "unhide", "true"))
            fail("no request expected");
    });
    std::printf("large file: %ld MiB\n", largeMiB);
    std::printf("large file, start-up read per key:  %10.1f us (median of 1; a file read per key)\n", largeStartup);
    std::printf("large file, start-up read once:     %10.1f us (median of 3; what readSettingsFile does, %.1fx faster)\n",
                largeStartupOnce, largeStartup / largeStartupOnce);
    std::printf("large file, unhide check locked:    %10.1f us (median of 5; lock, read and parse)\n", unhideLocked);
    std::printf("large file, unhide check scanned:   %10.1f us (median of 5; name scan first, what the widget does)\n",
                unhideScan);
    return 0;
}
