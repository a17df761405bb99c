// Writes settings from a separate process for the concurrency tests.
//
//   ini_writer <file> <section> <prefix> <count>
//       writes the keys <prefix>0 .. <prefix><count-1>, each with the value
//       "value-<key>", one writeValue call per key; prints "started" first.
//   ini_writer --flip <file> <section> <key>
//       rewrites <key> forever, alternating "new" and "old"; prints "ready"
//       once the first write is done, so a test can kill it mid-write.

#include "platform/IniStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int writeKeys(const std::string& file, const std::string& section, const std::string& prefix,
              int count) {
    std::puts("started");
    std::fflush(stdout);
    for (int i = 0; i < count; ++i) {
        const std::string key = prefix + std::to_string(i);
        if (!orrelis::ini::writeValue(file, section, key, "value-" + key)) {
            std::fprintf(stderr, "ini_writer: writing %s failed\n", key.c_str());
            return 1;
        }
    }
    return 0;
}

int flipForever(const std::string& file, const std::string& section, const std::string& key) {
    for (bool fresh = true;; fresh = !fresh) {
        if (!orrelis::ini::writeValue(file, section, key, fresh ? "new" : "old")) {
            std::fprintf(stderr, "ini_writer: writing %s failed\n", key.c_str());
            return 1;
        }
        static bool announced = false;
        if (!announced) {
            std::puts("ready");
            std::fflush(stdout);
            announced = true;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--flip") {
        return flipForever(argv[2], argv[3], argv[4]);
    }
    if (argc == 5) {
        return writeKeys(argv[1], argv[2], argv[3], std::atoi(argv[4]));
    }
    std::fprintf(stderr,
                 "usage: ini_writer <file> <section> <prefix> <count>\n"
                 "       ini_writer --flip <file> <section> <key>\n");
    return 2;
}
