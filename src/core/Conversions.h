#pragma once
// Number and text conversions used across the program. Settings hold text;
// these turn it into numbers and back the way the stored files expect.

#include <cstdint>
#include <optional>
#include <string>

namespace orrelis {

// Lenient decimal conversion: the number at the start of the text (blanks
// skipped, then an optional sign, digits, a decimal point and an exponent);
// the rest is ignored and text without a leading number is 0.
double val(const std::string& text);

// Strict conversions: the whole text (blanks around it allowed) must be a
// number, else error 13 "Type mismatch"; a value outside the target type
// raises error 6 "Overflow". Integer targets round halves to even.
double cdbl(const std::string& text);
float csng(const std::string& text);
std::int32_t clng(const std::string& text);
std::int16_t cint(const std::string& text);
std::int32_t clng(double value);
std::int16_t cint(double value);

// A number as a whole int, cut towards zero like a cast, but held inside
// the int range first (1e12 gives INT_MAX, not undefined behaviour); NaN is 0.
int toIntClamped(double value);
// A screen coordinate from settings text: the leading number (val), held
// within +/- 16 million pixels so that window geometry cannot overflow.
int pixelValue(const std::string& text);
// The whole text as a number (blanks around it allowed), or nullopt.
std::optional<double> wholeNumber(const std::string& text);

// Text of a number with up to 15 significant digits ("27", "0.5", "1E+20").
std::string cstr(double value);
// The same with a leading blank for values that are not negative (" 512").
std::string str(double value);

// Nearest whole number, halves to the even neighbour (2.5 gives 2).
double roundHalfEven(double value);

// Removes leading blanks.
std::string ltrim(const std::string& text);

}  // namespace orrelis
