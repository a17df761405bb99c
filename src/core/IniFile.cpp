#include "core/IniFile.h"

#include <algorithm>
#include <vector>

namespace orrelis::ini {

namespace {

// ---- Reading the text ------------------------------------------------------

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kCrLf = "\r\n";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

enum class Kind { Other, Section, Key };

// One line of the text. `end` is where its line break starts and `next`
// where the following line begins; they are equal for a last line that has
// no line break.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
    Kind kind = Kind::Other;
    std::string_view name;   // section or key name, without blanks
    std::string_view value;  // key lines: the raw value, without blanks
};

// Sorts a line into header, key or other. The line is read as a C string
// would be: a NUL byte ends it.
void classify(std::string_view content, Line& line) {
    const std::string_view body = trim(content.substr(0, content.find('\0')));
    if (body.empty() || body.front() == ';') {
        return;
    }
    if (body.front() == '[') {
        const std::size_t close = body.find(']');
        if (close != std::string_view::npos) {
            line.kind = Kind::Section;
            line.name = trim(body.substr(1, close - 1));
        }
        return;
    }
    const std::size_t eq = body.find('=');
    if (eq != std::string_view::npos) {
        line.kind = Kind::Key;
        line.name = trim(body.substr(0, eq));
        line.value = trim(body.substr(eq + 1));
    }
}

// Walks the lines of the text after a leading BOM. CR LF, LF and a lone CR
// all end a line.
class LineReader {
public:
    explicit LineReader(std::string_view text)
        : text_(text), pos_(text.starts_with(kBom) ? kBom.size() : 0) {}

    std::optional<Line> next() {
        if (pos_ >= text_.size()) {
            return std::nullopt;
        }
        Line line;
        line.begin = pos_;
        line.end = std::min(text_.find_first_of("\r\n", pos_), text_.size());
        line.next = line.end;
        if (line.next < text_.size()) {
            line.next += text_.compare(line.next, 2, kCrLf) == 0 ? 2 : 1;
        }
        classify(text_.substr(line.begin, line.end - line.begin), line);
        pos_ = line.next;
        return line;
    }

private:
    std::string_view text_;
    std::size_t pos_;
};

// Where a key lives: the first header of its section, every line of the key
// in that section (the first one counts) and the section's last key line.
struct Location {
    std::optional<Line> header;
    std::vector<Line> keys;
    std::optional<Line> lastKey;
};

Location locate(std::string_view text, std::string_view section, std::string_view key) {
    Location found;
    LineReader reader(text);
    while (const auto line = reader.next()) {
        if (line->kind == Kind::Section) {
            if (found.header) {
                break;  // only the first of duplicate sections counts
            }
            if (sameName(line->name, section)) {
                found.header = line;
            }
        } else if (line->kind == Kind::Key && found.header) {
            if (sameName(line->name, key)) {
                found.keys.push_back(*line);
            }
            found.lastKey = line;
        }
    }
    return found;
}

// A value the reader takes one pair of outer quotes from.
bool quotedAtBothEnds(std::string_view value) {
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

std::string_view unquote(std::string_view value) {
    return quotedAtBothEnds(value) ? value.substr(1, value.size() - 2) : value;
}

// The whole values of the keys (nullopt for a missing one) in one pass over
// the text. Stops once every key has been found (the first duplicate wins),
// so values near the top of a large file are found without reading on.
std::vector<std::optional<std::string_view>> findValues(std::string_view text, std::string_view section,
                                                        std::span<const std::string_view> keys) {
    std::vector<std::optional<std::string_view>> values(keys.size());
    section = trim(section);
    std::size_t missing = 0;
    for (const std::string_view key : keys) {
        missing += trim(key).empty() ? 0 : 1;
    }
    if (section.empty() || missing == 0) {
        return values;
    }
    bool inSection = false;
    LineReader reader(text);
    while (const auto line = reader.next()) {
        if (line->kind == Kind::Section) {
            if (inSection) {
                break;  // only the first of duplicate sections counts
            }
            inSection = sameName(line->name, section);
        } else if (line->kind == Kind::Key && inSection) {
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (!values[i] && !trim(keys[i]).empty() && sameName(line->name, trim(keys[i]))) {
                    values[i] = unquote(line->value);
                    --missing;
                }
            }
            if (missing == 0) {
                break;
            }
        }
    }
    return values;
}

}  // namespace

std::optional<std::string_view> findValue(std::string_view text, std::string_view section,
                                          std::string_view key) {
    return findValues(text, section, std::span(&key, 1)).front();
}

namespace {

// ---- Changing the text -----------------------------------------------------

bool hasAny(std::string_view s, std::string_view chars) {
    return s.find_first_of(chars) != std::string_view::npos;
}

}  // namespace

bool writableEntry(std::string_view section, std::string_view key, const std::optional<std::string>& value) {
    using namespace std::string_view_literals;
    section = trim(section);
    key = trim(key);
    const bool sectionOk = !section.empty() && !hasAny(section, "]\r\n\0"sv);
    const bool keyOk = !key.empty() && !hasAny(key, "=\r\n\0"sv) && key.front() != ';' && key.front() != '[';
    const bool valueOk = !value || !hasAny(*value, "\r\n\0"sv);
    return sectionOk && keyOk && valueOk;
}

namespace {

// The line break of the text: its first one, or CR LF when it has none.
std::string_view lineBreakOf(std::string_view text) {
    const std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) {
        return kCrLf;
    }
    if (text[at] == '\n') {
        return "\n";
    }
    return text.compare(at, 2, kCrLf) == 0 ? kCrLf : "\r";
}

std::string joined(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (const std::string_view part : parts) {
        out += part;
    }
    return out;
}

// Deletes whole lines, line breaks included.
std::string eraseLines(std::string_view text, const std::vector<Line>& lines) {
    std::string out;
    std::size_t from = 0;
    for (const Line& line : lines) {
        out += text.substr(from, line.begin - from);
        from = line.next;
    }
    out += text.substr(from);
    return out;
}

std::string insertLineAfter(std::string_view text, const Line& line, std::string_view entry) {
    const std::string_view nl = lineBreakOf(text);
    const std::string_view missingBreak = line.next == line.end ? nl : "";
    return joined({text.substr(0, line.next), missingBreak, entry, nl, text.substr(line.next)});
}

std::string appendSection(std::string_view text, std::string_view section, std::string_view entry) {
    const std::string_view nl = lineBreakOf(text);
    const std::string_view body = text.starts_with(kBom) ? text.substr(kBom.size()) : text;
    const bool unfinished = !body.empty() && body.back() != '\n' && body.back() != '\r';
    return joined({text, unfinished ? nl : "", "[", section, "]", nl, entry, nl});
}

}  // namespace

std::string lookup(std::string_view text, std::string_view section, std::string_view key,
                   std::size_t maxChars) {
    return lookupAll(text, section, std::span(&key, 1), maxChars).front();
}

std::vector<std::string> lookupAll(std::string_view text, std::string_view section,
                                   std::span<const std::string_view> keys, std::size_t maxChars) {
    std::vector<std::string> result;
    for (const auto& value : findValues(text, section, keys)) {
        result.emplace_back(value ? value->substr(0, maxChars) : std::string_view());
    }
    return result;
}

std::string update(std::string_view text, std::string_view section, std::string_view key,
                   const std::optional<std::string>& value) {
    if (!writableEntry(section, key, value)) {
        return std::string(text);
    }
    section = trim(section);
    key = trim(key);
    const Location found = locate(text, section, key);
    if (!value) {
        return eraseLines(text, found.keys);
    }
    // A value in quotes at both ends goes inside one more pair, so that
    // the reader's stripping gives it back whole.
    const std::string stored = quotedAtBothEnds(trim(*value)) ? joined({"\"", *value, "\""}) : *value;
    if (!found.keys.empty()) {
        const Line& first = found.keys.front();
        return joined({text.substr(0, first.begin), first.name, "=", stored, text.substr(first.end)});
    }
    const std::string entry = joined({key, "=", stored});
    if (found.header) {
        return insertLineAfter(text, found.lastKey ? *found.lastKey : *found.header, entry);
    }
    return appendSection(text, section, entry);
}

}  // namespace orrelis::ini
