#pragma once
// The INI file on disk: single-key reads and writes with the rules of the
// text engine (core/IniFile.h), where every write is atomic and serialised
// between processes.

#include "core/IniFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrelis::ini {

// The file's whole text; "" when it is missing or cannot be read. Reading
// many keys from one such text (with lookupAll) reads the file once.
std::string readText(const std::string& file);

// Reads one value from the file; "" when the file, section or key is missing
// or the file cannot be read.
std::string readValue(const std::string& file, std::string_view section, std::string_view key);

// Whether the file's bytes may contain `key` in any letter case: a quick
// test, without the lock, without parsing and without holding the file in
// memory, that the key may be set (a few non-letters fold together, so true
// can be wrong, false never is). False for a missing or unreadable file.
bool mayHoldKey(const std::string& file, std::string_view key);

// How a write ended: true when it succeeded; otherwise `reason` says why
// in the OS's words ("Permission denied", "No space left on device", ...).
struct WriteResult {
    std::string reason;
    operator bool() const { return reason.empty(); }
};

// Sets (or with nullopt deletes) one key. Creates the file when it is
// missing but never a folder. Holds the advisory lock "<file>.lock" across
// the read-modify-write and replaces the file atomically (temporary file in
// the same folder, flushed, renamed; a symlink stays a link and points to the
// new content; the file's mode is kept). Returns false, leaving the file
// untouched, when anything fails or `update` would refuse the change.
WriteResult writeValue(const std::string& file, std::string_view section, std::string_view key,
                       const std::optional<std::string>& value);

// One key and its new value (nullopt deletes the key).
struct Entry {
    std::string key;
    std::optional<std::string> value;
};

// Several keys in one read-modify-write: one lock, one atomic replace. The
// file ends exactly as the same single writes in the same order would leave
// it; an entry that a single write would refuse is skipped.
WriteResult writeValues(const std::string& file, std::string_view section, const std::vector<Entry>& entries);

// Under the same lock: when the key holds exactly `expected`, deletes it and
// returns true; otherwise leaves the file alone and returns false. Two
// processes can therefore never both take the same request.
bool takeIfEquals(const std::string& file, std::string_view section, std::string_view key,
                  std::string_view expected);

}  // namespace orrelis::ini
