#pragma once
// The INI text engine: reads and changes keys in the text of an INI file with
// the rules of the classic profile functions (case-blind names, first
// duplicate wins, quotes stripped on reading, every other line kept byte for
// byte). It never touches the disk: platform/IniStore reads and writes the
// file itself, atomically and serialised between processes.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orrelis::ini {

// Longest value a read returns (the classic 500-character buffer less its NUL).
inline constexpr std::size_t kMaxValueChars = 499;

// Value of `key` in `section` of the INI text, or "" when absent.
// The result is cut to `maxChars` characters.
std::string lookup(std::string_view text, std::string_view section, std::string_view key,
                   std::size_t maxChars = kMaxValueChars);

// The values of several keys, each as lookup gives it, in one pass over the
// text (a large file is parsed once, not once per key).
std::vector<std::string> lookupAll(std::string_view text, std::string_view section,
                                   std::span<const std::string_view> keys,
                                   std::size_t maxChars = kMaxValueChars);

// The text after setting `key` to `value`, or after deleting the key when
// `value` is nullopt. Missing sections are appended at the end, missing keys
// go after the section's last key. A value in quotes at both ends is written
// inside one more pair of double quotes, so that reading it back (which
// strips one pair) gives the value unchanged. New text gets CR LF line endings;
// existing text keeps its own line endings and a leading UTF-8 BOM.
// Deleting removes every line of the key in its section. Names and values
// that would break the layout (line breaks or NULs, '=' in a key, ']' in a
// section, empty names) leave the text as it is.
std::string update(std::string_view text, std::string_view section, std::string_view key,
                   const std::optional<std::string>& value);

// The whole value of the key with its quotes stripped (not cut), or nullopt
// when the section or key is missing or a name is empty.
std::optional<std::string_view> findValue(std::string_view text, std::string_view section,
                                          std::string_view key);

// False for a change that `update` refuses: names that could not be read
// back (empty, '=' or a leading ';' or '[' in a key, ']' in a section) and
// line breaks or NULs anywhere.
bool writableEntry(std::string_view section, std::string_view key, const std::optional<std::string>& value);

}  // namespace orrelis::ini
