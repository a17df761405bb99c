#pragma once
// Readable names for the cases of parameterised tests, made from the text a
// case is about: letters and digits stay, signs and the decimal point become
// words, anything else an underscore. GoogleTest accepts only letters,
// digits and underscores in a name.

#include <string>
#include <string_view>

namespace orrelis::testing_support {

inline std::string readableName(std::string_view text) {
    if (text.empty()) return "Empty";
    std::string name;
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            name += c;
        else if (c == '-')
            name += "Minus";
        else if (c == '+')
            name += "Plus";
        else if (c == '.')
            name += "Point";
        else
            name += '_';
    }
    return name;
}

// "<index>_<readable text>": unique even where two cases share a text.
inline std::string indexedName(std::size_t index, std::string_view text) {
    return std::to_string(index) + "_" + readableName(text);
}

}  // namespace orrelis::testing_support
