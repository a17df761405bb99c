/*
 * Tests FormatTooltipText, which rewraps a string in place with CRLF breaks and can raise the
 * width passed by reference. The table fixes the rules. Width 0 leaves the text alone, and any
 * other width below 40 becomes 40 even when nothing wraps. A line breaks at the last space among
 * its first width + 1 characters and drops that space; a run with no such space is cut hard at the
 * width. Existing CRLF breaks start a new count, a lone LF is an ordinary character, and widths
 * count characters rather than UTF-8 bytes.
 */
#include "prefs/modTooltips.h"

#include <gtest/gtest.h>

#include <string>

namespace orrelis {
namespace {

// widthAfter is the width FormatTooltipText leaves in its reference argument.
struct WrapCase {
    const char* name;
    std::string text;
    int width;
    std::string expected;
    int widthAfter;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

const std::string kX50 = repeat("x", 50);
// Twelve words of nine characters between single spaces: 119 characters.
const std::string kWords = repeat("abcdefghi ", 11) + "abcdefghi";

class FormatTooltipTextTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(FormatTooltipTextTest, WrapsAsExpected) {
    const WrapCase& c = GetParam();
    std::string text = c.text;
    int width = c.width;
    FormatTooltipText(text, width);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(width, c.widthAfter);
}

// WidthBelowFortyWrapsAtForty: at width 40, four nine-letter words and three spaces fill 39
// characters and the next space is character 40, so each line holds four words and kWords' 119
// characters become three lines. BreaksAtTheLastSpaceAndDropsIt: in the 56-character text, the
// last space within the first 51 characters is character 50, so the first line keeps 49.
INSTANTIATE_TEST_SUITE_P(
    Tooltips, FormatTooltipTextTest,
    ::testing::Values(
        WrapCase{"WidthZeroLeavesLongTextAlone", kWords, 0, kWords, 0},
        WrapCase{"WidthBelowFortyWrapsAtForty", kWords, 30,
                 repeat("abcdefghi ", 3) + "abcdefghi\r\n" + repeat("abcdefghi ", 3) + "abcdefghi\r\n" +
                     repeat("abcdefghi ", 3) + "abcdefghi",
                 40},
        WrapCase{"ShortTextStillRaisesTheWidth", "short", 10, "short", 40},
        WrapCase{"LongWordIsCutHard", repeat("x", 120), 50, kX50 + "\r\n" + kX50 + "\r\n" + repeat("x", 20), 50},
        WrapCase{"ExactlyTheWidthIsUnchanged", repeat("abcd ", 9) + "abcde", 50, repeat("abcd ", 9) + "abcde", 50},
        WrapCase{"BreaksAtTheLastSpaceAndDropsIt", repeat("abcd ", 10) + "abcdef", 50,
                 repeat("abcd ", 9) + "abcd\r\nabcdef", 50},
        WrapCase{"SpaceRightAfterTheWidthCounts", kX50 + " tail", 50, kX50 + "\r\ntail", 50},
        WrapCase{"SpacePastWidthPlusOneDoesNotCount", repeat("x", 51) + " tail", 50,
                 kX50 + "\r\nx tail", 50},
        WrapCase{"LeadingSpaceGivesAnEmptyLine", " " + repeat("x", 60), 50,
                 "\r\n" + kX50 + "\r\n" + repeat("x", 10), 50},
        WrapCase{"CrLfBreaksStay", "first line\r\n" + repeat("abcd ", 11) + "ab", 50,
                 "first line\r\n" + repeat("abcd ", 9) + "abcd\r\nabcd ab", 50},
        WrapCase{"ShortLinesBetweenCrLfStay", "one\r\ntwo\r\n" + repeat("y", 60) + "\r\n", 50,
                 "one\r\ntwo\r\n" + repeat("y", 50) + "\r\n" + repeat("y", 10) + "\r\n", 50},
        WrapCase{"LoneLfIsAnOrdinaryCharacter", repeat("a", 30) + "\n" + repeat("b", 30), 50,
                 repeat("a", 30) + "\n" + repeat("b", 19) + "\r\n" + repeat("b", 11), 50},
        WrapCase{"CountsCharactersNotBytes", repeat("\u00e9", 60), 50,
                 repeat("\u00e9", 50) + "\r\n" + repeat("\u00e9", 10), 50}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrelis
