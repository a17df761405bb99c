/*
 * Checks two string helpers: splitCommandLine, which splits a line into words by shell quoting
 * rules and returns no value for an unclosed quote, and desktopExecQuote, which wraps a path in
 * quotes for a desktop Exec line and returns no value for control characters it cannot write.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orrelis {
namespace {

using Words = std::vector<std::string>;

TEST(CommandLine, SplitsByShellQuotingRules) {
    // Splitting does not expand variables or act on separators: $HOME and ; stay as written, and
    // '' gives one empty word.
    const std::pair<const char*, Words> table[] = {
        {"xterm -e top", {"xterm", "-e", "top"}},
        {"  spaced   out  ", {"spaced", "out"}},
        {"'/home/me/My Files/run.sh' --go", {"/home/me/My Files/run.sh", "--go"}},
        {"\"a \\\"quoted\\\" word\" b", {"a \"quoted\" word", "b"}},
        {"one\\ word", {"one word"}},
        {"''", {""}},
        {"echo $HOME;rm", {"echo", "$HOME;rm"}},
    };
    for (const auto& [line, words] : table) {
        const auto split = splitCommandLine(line);
        ASSERT_TRUE(split) << line;
        EXPECT_EQ(*split, words) << line;
    }
}

TEST(CommandLine, OpenQuoteIsRejected) {
    EXPECT_FALSE(splitCommandLine("'open"));
    EXPECT_FALSE(splitCommandLine("\"open"));
}

TEST(CommandLine, DesktopExecQuoting) {
    // In the quoted form, $ gets two backslashes, % is doubled, and tab, CR and LF become a
    // backslash plus a letter; other control bytes give no value, while UTF-8 bytes pass through
    // unchanged.
    const std::vector<std::pair<std::string, std::optional<std::string>>> table = {
        {"/usr/bin/orrelis", "\"/usr/bin/orrelis\""},
        {"/opt/my $dir/100%", "\"/opt/my \\\\$dir/100%%\""},
        {"a\\b\"c", "\"a\\\\\\\\b\\\\\"c\""},
        {"/opt/tab\there", "\"/opt/tab\\there\""},
        {"/opt/cr\rhere", "\"/opt/cr\\rhere\""},
        {"/opt/lf\nhere", "\"/opt/lf\\nhere\""},
        {"/opt/bell\ahere", std::nullopt},
        {"/opt/escape\x1bhere", std::nullopt},
        {"/opt/delete\x7fhere", std::nullopt},
        {"/opt/caf\xc3\xa9", "\"/opt/caf\xc3\xa9\""},
    };
    for (const auto& [word, quoted] : table) EXPECT_EQ(desktopExecQuote(word), quoted) << word;
}

}  // namespace
}  // namespace orrelis
