// libFuzzer entry point for the settings engine's text functions. The input
// gives a section, a key, a value, a second section and key, and then the
// INI text; the checks below must hold for any bytes.

#include "core/IniFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace {

using orrelis::ini::kMaxValueChars;
using orrelis::ini::lookup;
using orrelis::ini::update;

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string lower(std::string_view s) {
    std::string out(trimmed(s));
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool sameEntry(std::string_view s1, std::string_view k1, std::string_view s2, std::string_view k2) {
    return lower(s1) == lower(s2) && lower(k1) == lower(k2);
}

bool hasAny(std::string_view s, std::string_view chars) {
    return s.find_first_of(chars) != std::string_view::npos;
}

// Names the engine accepts for writing: not empty, and unable to change the
// meaning of the line they are written into.
bool writableNames(std::string_view section, std::string_view key) {
    const std::string_view s = trimmed(section);
    const std::string_view k = trimmed(key);
    return !s.empty() && !hasAny(s, std::string_view("]\r\n\0", 4)) && !k.empty() &&
           !hasAny(k, std::string_view("=\r\n\0", 4)) && k.front() != ';' && k.front() != '[';
}

// A value reads back unchanged when it cannot break the line and carries no
// blanks or quotes that reading strips.
bool readsBackAsWritten(std::string_view v) {
    const bool quoted = v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
    return !hasAny(v, std::string_view("\r\n\0", 3)) && !quoted && trimmed(v) == v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(64);
    const std::string key = input.ConsumeRandomLengthString(64);
    const std::string value = input.ConsumeRandomLengthString(1024);
    const std::string otherSection = input.ConsumeRandomLengthString(64);
    const std::string otherKey = input.ConsumeRandomLengthString(64);
    const std::string text = input.ConsumeRemainingBytesAsString();

    check(lookup(text, section, key).size() <= kMaxValueChars);
    const std::string written = update(text, section, key, value);
    const std::string deleted = update(text, section, key, std::nullopt);
    check(update(written, section, key, value) == written);
    check(lookup(deleted, section, key).empty());
    check(lookup(update(written, section, key, std::nullopt), section, key).empty());
    if (writableNames(section, key) && readsBackAsWritten(value)) {
        check(lookup(written, section, key) == value.substr(0, kMaxValueChars));
    }
    if (!sameEntry(section, key, otherSection, otherKey)) {
        const std::string before = lookup(text, otherSection, otherKey);
        check(lookup(written, otherSection, otherKey) == before);
        check(lookup(deleted, otherSection, otherKey) == before);
    }
    return 0;
}
