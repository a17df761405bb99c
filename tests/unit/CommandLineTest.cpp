#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace orrelis {
namespace {

using Words = std::vector<std::string>;

TEST(CommandLine, SplitsByShellQuotingRules) {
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
    EXPECT_EQ(desktopExecQuote("/usr/bin/orrelis"), "\"/usr/bin/orrelis\"");
    EXPECT_EQ(desktopExecQuote("/opt/my $dir/100%"), "\"/opt/my \\\\$dir/100%%\"");
    EXPECT_EQ(desktopExecQuote("a\\b\"c"), "\"a\\\\\\\\b\\\\\"c\"");
}

}  // namespace
}  // namespace orrelis
