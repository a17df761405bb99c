/*
 * Checks the numeric and text conversions. val reads the leading number leniently and gives 0 when
 * there is none, while cdbl needs the whole string to be a number and throws VbError with an error
 * number. The integer conversions round halves to even and throw on overflow. cstr and str write
 * up to 15 significant digits, and str puts a space where a non-negative number's sign would go.
 */
#include "core/Conversions.h"
#include "core/ErrorTrap.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

namespace orrelis {
namespace {

struct ValCase {
    const char* text;
    double expected;
};

void PrintTo(const ValCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ValTest : public ::testing::TestWithParam<ValCase> {};

// val stops at the first character it cannot use: "12.5px" gives 12.5, "1e" gives 1, and "1e999",
// which is out of range, gives 0 instead of throwing.
TEST_P(ValTest, ReadsTheLeadingNumber) { EXPECT_DOUBLE_EQ(val(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Conversions, ValTest,
                         ::testing::Values(ValCase{"25", 25}, ValCase{" 512", 512}, ValCase{"-40", -40},
                                           ValCase{"12.5px", 12.5}, ValCase{"abc", 0}, ValCase{"", 0},
                                           ValCase{"  7 apples", 7}, ValCase{"1e3", 1000},
                                           ValCase{".5", 0.5}, ValCase{"+3", 3}, ValCase{"-", 0},
                                           ValCase{"1e", 1}, ValCase{"1e999", 0}),
                         [](const auto& info) { return testing_support::indexedName(info.index, info.param.text); });

struct StrictCase {
    const char* text;
    double expected;  // ignored when error != 0
    // 0 means the conversion must succeed with expected.
    int error;
};

void PrintTo(const StrictCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CdblTest : public ::testing::TestWithParam<StrictCase> {};

TEST_P(CdblTest, AcceptsOnlyWholeNumbers) {
    const StrictCase& c = GetParam();
    if (c.error == 0) {
        EXPECT_DOUBLE_EQ(cdbl(c.text), c.expected);
        return;
    }
    try {
        cdbl(c.text);
        // Reached only when cdbl returns instead of throwing.
        FAIL() << "no error for " << c.text;
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), c.error);
    }
}

// Blanks around the number are accepted, but a trailing unit is a type mismatch, and an
// out-of-range value gives a separate overflow error.
INSTANTIATE_TEST_SUITE_P(Conversions, CdblTest,
                         ::testing::Values(StrictCase{"8", 8, 0}, StrictCase{" 9.5 ", 9.5, 0},
                                           StrictCase{"", 0, kErrTypeMismatch},
                                           StrictCase{"8pt", 0, kErrTypeMismatch},
                                           StrictCase{"abc", 0, kErrTypeMismatch},
                                           StrictCase{"1e999", 0, kErrOverflow}),
                         [](const auto& info) { return testing_support::indexedName(info.index, info.param.text); });

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. cint stops at 32767, clng
// overflows at 3e9, and csng overflows at 1e300.
TEST(Conversions, IntegerTargetsRoundHalvesToEvenAndOverflow) {
    EXPECT_EQ(clng(2.5), 2);
    EXPECT_EQ(clng(3.5), 4);
    EXPECT_EQ(clng(-2.5), -2);
    EXPECT_EQ(clng(7.5), 8);
    EXPECT_EQ(cint("32767"), 32767);
    EXPECT_THROW(cint("32768"), VbError);
    EXPECT_THROW(clng(3e9), VbError);
    EXPECT_THROW(csng("1e300"), VbError);
}

struct TextCase {
    double value;
    const char* cstrText;
    const char* strText;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.cstrText << '"'; }

class TextTest : public ::testing::TestWithParam<TextCase> {};

// 27.000000000000004 has 17 significant digits; rounded to 15 it becomes exactly 27, which is
// written without a decimal point.
TEST_P(TextTest, FifteenSignificantDigits) {
    EXPECT_EQ(cstr(GetParam().value), GetParam().cstrText);
    EXPECT_EQ(str(GetParam().value), GetParam().strText);
}

INSTANTIATE_TEST_SUITE_P(Conversions, TextTest,
                         ::testing::Values(TextCase{27.000000000000004, "27", " 27"},
                                           TextCase{0.27 * 100, "27", " 27"},
                                           TextCase{120, "120", " 120"}, TextCase{512, "512", " 512"},
                                           TextCase{-12, "-12", "-12"}, TextCase{0, "0", " 0"},
                                           TextCase{0.5, "0.5", " 0.5"},
                                           TextCase{1e20, "1E+20", " 1E+20"},
                                           TextCase{12.345678901234567, "12.3456789012346", " 12.3456789012346"}),
                         [](const auto& info) { return testing_support::indexedName(info.index, info.param.cstrText); });

TEST(Conversions, LtrimRemovesLeadingBlanksOnly) {
    // Only leading blanks go; the trailing space stays, and a string of blanks becomes empty.
    EXPECT_EQ(ltrim("  25 "), "25 ");
    EXPECT_EQ(ltrim("   "), "");
}

}  // namespace
}  // namespace orrelis
