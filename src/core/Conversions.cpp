/*
 * Converts between settings text and numbers. A scanner measures the number at a position (sign,
 * digits, point, exponent marked e, E, d or D), and strtod then parses just that slice. val takes
 * a leading number and falls back to 0. wholeNumber and the strict family built on cdbl need the
 * whole text to be a number and raise numbered errors on a mismatch or an overflow. Integer
 * targets round first, while toIntClamped and pixelValue clamp instead of raising.
 */
#include "core/Conversions.h"

#include "core/ErrorTrap.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace orrelis {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Length of the number at `pos` (sign, digits, point, exponent), 0 if none.
std::size_t numberLength(const std::string& text, std::size_t pos) {
    std::size_t i = pos;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    // A sign or point with no digit around it is not a number, so "-" or "." measures 0 and val
    // gives 0.
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t expStart = j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        // The exponent counts only when a digit follows, so "12e" measures 2 characters and the e
        // is left unread.
        if (j > expStart) i = j;
    }
    return i - pos;
}

double parseNumber(const std::string& text, std::size_t pos, std::size_t length) {
    std::string number = text.substr(pos, length);
    // strtod does not treat D as an exponent marker, so "1.5D3" is rewritten to "1.5e3" and gives
    // 1500.
    for (char& c : number)
        if (c == 'd' || c == 'D') c = 'e';
    return std::strtod(number.c_str(), nullptr);
}

template <class Int>
Int toInteger(double value) {
    // Rounding happens before the range check: 32767.5 rounds to the even 32768 and overflows
    // int16, while 32766.5 gives 32766.
    const double rounded = roundHalfEven(value);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<Int>::min() ||
        rounded > std::numeric_limits<Int>::max())
        raiseError(kErrOverflow);
    return static_cast<Int>(rounded);
}

}  // namespace

double val(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    const std::size_t length = numberLength(text, pos);
    if (length == 0) return 0.0;
    const double value = parseNumber(text, pos, length);
    // strtod gives infinity for "1e999", and val reports that as 0.
    return std::isfinite(value) ? value : 0.0;
}

std::optional<double> wholeNumber(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    const std::size_t length = numberLength(text, pos);
    std::size_t end = pos + length;
    while (end < text.size() && isBlank(text[end])) ++end;
    // Anything but blanks after the number, as in "12px", rejects the whole text.
    if (length == 0 || end != text.size()) return std::nullopt;
    return parseNumber(text, pos, length);
}

double cdbl(const std::string& text) {
    const std::optional<double> value = wholeNumber(text);
    if (!value) raiseError(kErrTypeMismatch);
    // A huge exponent still parses, to infinity, and is raised as an overflow, not a mismatch.
    if (!std::isfinite(*value)) raiseError(kErrOverflow);
    return *value;
}

float csng(const std::string& text) {
    const double value = cdbl(text);
    if (std::fabs(value) > std::numeric_limits<float>::max()) raiseError(kErrOverflow);
    return static_cast<float>(value);
}

std::int32_t clng(const std::string& text) { return toInteger<std::int32_t>(cdbl(text)); }
std::int16_t cint(const std::string& text) { return toInteger<std::int16_t>(cdbl(text)); }
std::int32_t clng(double value) { return toInteger<std::int32_t>(value); }
std::int16_t cint(double value) { return toInteger<std::int16_t>(value); }

int toIntClamped(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // The clamp keeps the cast defined, and the cast then cuts 2.9 to 2 and -2.9 to -2.
    return static_cast<int>(std::clamp(value, lowest, highest));
}

int pixelValue(const std::string& text) {
    constexpr int limit = 16'000'000;
    return std::clamp(toIntClamped(val(text)), -limit, limit);
}

std::string cstr(double value) {
    // This also catches negative zero, which %G would print as "-0".
    if (value == 0.0) return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return buffer;
}

std::string str(double value) {
    const std::string text = cstr(value);
    return value < 0 ? text : " " + text;
}

double roundHalfEven(double value) { return std::nearbyint(value); }

std::string ltrim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace orrelis
