#pragma once
// Splitting a command line into words by the POSIX shell's quoting rules
// (single quotes, double quotes with backslash escapes, backslash outside
// quotes). No expansion of any kind is done.

#include <optional>
#include <string>
#include <vector>

namespace orrelis {

// nullopt when a quote is left open.
std::optional<std::vector<std::string>> splitCommandLine(const std::string& line);

// Keeps the program's arguments (without the program name) exactly as
// given; called first thing in main(), before the toolkit takes its own
// options (such as -platform) out of argv.
void keepRawArguments(int argc, const char* const* argv);
// The kept arguments; empty when none were kept.
const std::vector<std::string>& rawArguments();

// Writes `text` to standard output and gives the exit code for it: 0, or
// 1 when it could not be written (a full disk, a closed output).
int printToStandardOutput(const std::string& text);

// One word quoted so that a desktop entry's Exec key passes it unchanged;
// nullopt for a word it cannot carry: a control character other than tab,
// line feed and carriage return, which have escapes.
std::optional<std::string> desktopExecQuote(const std::string& word);

}  // namespace orrelis
