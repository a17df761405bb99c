/*
 * Splits a command line into words by shell quoting, and keeps the program's raw arguments in a
 * function-local static list. It also writes text to standard output with an exit code, and quotes
 * one word for a desktop entry's Exec key. The only state is the kept argument list, which
 * keepRawArguments replaces and rawArguments returns.
 */
#include "platform/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace orrelis {

std::optional<std::vector<std::string>> splitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\'') {
            // Inside single quotes every character is literal up to the next quote. An empty pair
            // '' still sets inWord, so it yields an empty word.
            const std::size_t end = line.find('\'', i + 1);
            if (end == std::string::npos) return std::nullopt;
            word += line.substr(i + 1, end - i - 1);
            i = end;
            inWord = true;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (; j < line.size() && line[j] != '"'; ++j) {
                if (line[j] == '\\' && j + 1 < line.size() &&
                    std::string("\"\\$`").find(line[j + 1]) != std::string::npos)
                    ++j;
                word += line[j];
            }
            // Running off the end without a closing double quote leaves the quote open.
            if (j >= line.size()) return std::nullopt;
            i = j;
            inWord = true;
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            // The inWord guard means runs of whitespace make no empty words.
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

namespace {
std::vector<std::string>& keptArguments() {
    static std::vector<std::string> arguments;
    return arguments;
}
}  // namespace

void keepRawArguments(int argc, const char* const* argv) {
    // argv[0] is skipped; an argc of 0 or less gives an empty list.
    keptArguments().assign(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 0));
}

const std::vector<std::string>& rawArguments() { return keptArguments(); }

int printToStandardOutput(const std::string& text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // A failed flush also gives 1.
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

std::optional<std::string> desktopExecQuote(const std::string& word) {
    // Inside double quotes the Exec key needs ", `, $ and \ escaped with a
    // backslash; the desktop-entry string syntax then doubles every
    // backslash, and % is doubled for the field codes. That syntax has
    // escapes for three control characters and allows no other.
    std::string quoted = "\"";
    for (const char c : word) {
        if (c == '\n') { quoted += "\\n"; continue; }
        if (c == '\t') { quoted += "\\t"; continue; }
        if (c == '\r') { quoted += "\\r"; continue; }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
        // For example, $ is written as \\$. The desktop string syntax turns that into \$, and Exec
        // quoting turns it into $. A backslash becomes four backslashes, and % becomes %%.
        if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
        if (c == '\\') quoted += "\\\\\\";
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace orrelis
