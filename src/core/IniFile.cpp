#include "core/IniFile.h"

#include "core/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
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

std::string_view unquote(std::string_view value) {
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return quoted ? value.substr(1, value.size() - 2) : value;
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

std::optional<std::string_view> findValue(std::string_view text, std::string_view section,
                                          std::string_view key) {
    return findValues(text, section, std::span(&key, 1)).front();
}

// ---- Changing the text -----------------------------------------------------

bool hasAny(std::string_view s, std::string_view chars) {
    return s.find_first_of(chars) != std::string_view::npos;
}

// A write must not break the file's layout: names that could not be read
// back and values that would start new lines are refused.
bool writableEntry(std::string_view section, std::string_view key, const std::optional<std::string>& value) {
    using namespace std::string_view_literals;
    section = trim(section);
    key = trim(key);
    const bool sectionOk = !section.empty() && !hasAny(section, "]\r\n\0"sv);
    const bool keyOk = !key.empty() && !hasAny(key, "=\r\n\0"sv) && key.front() != ';' && key.front() != '[';
    const bool valueOk = !value || !hasAny(*value, "\r\n\0"sv);
    return sectionOk && keyOk && valueOk;
}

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
    if (!found.keys.empty()) {
        const Line& first = found.keys.front();
        return joined({text.substr(0, first.begin), first.name, "=", *value, text.substr(first.end)});
    }
    const std::string entry = joined({key, "=", *value});
    if (found.header) {
        return insertLineAfter(text, found.lastKey ? *found.lastKey : *found.header, entry);
    }
    return appendSection(text, section, entry);
}

namespace {

// ---- The file on disk ------------------------------------------------------

namespace fs = std::filesystem;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    // Closes now, so that a failing close can be noticed.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

struct FileState {
    bool exists = false;
    struct stat info {};
    std::string text;
};

bool readAll(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) {
            return true;
        }
        if (got < 0 && errno != EINTR) {
            return false;
        }
        if (got > 0) {
            out.append(buffer, static_cast<std::size_t>(got));
        }
    }
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        if (put < 0 && errno != EINTR) {
            return false;
        }
        if (put > 0) {
            data.remove_prefix(static_cast<std::size_t>(put));
        }
    }
    return true;
}

// The file's content; a missing file reads as empty. nullopt when the path
// exists but is no regular file or cannot be read. O_NONBLOCK keeps a named
// pipe from hanging the open.
std::optional<FileState> loadFile(const std::string& path) {
    FileState state;
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        return errno == ENOENT ? std::optional(state) : std::nullopt;
    }
    if (::fstat(fd.get(), &state.info) != 0 || !S_ISREG(state.info.st_mode) ||
        !readAll(fd.get(), state.text)) {
        return std::nullopt;
    }
    state.exists = true;
    return state;
}

// The file a write must replace: symlinks are followed so that the link
// itself survives the rename. nullopt for a link loop.
std::optional<std::string> resolveLinks(const std::string& file) {
    fs::path path(file);
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) {
            return path.string();
        }
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            return std::nullopt;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::nullopt;
}

bool isMissing(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

// A file nobody may write is read-only even for root.
bool mayReplace(const std::string& path, const struct stat& info) {
    return (info.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

void syncFolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    Descriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

// Writes the text to "<target>.tmp", flushes it to disk and renames it over
// the target, so readers and a crash see the old or the new file, whole.
// Only the lock holder writes the temporary file, so its name is fixed and a
// leftover from a killed writer is simply replaced.
bool replaceFile(const std::string& target, std::string_view text, const FileState& old) {
    const std::string temp = target + ".tmp";
    ::unlink(temp.c_str());
    Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (fd.get() < 0) {
        return false;
    }
    // Root hands the file back to its owner; anyone else owns it already.
    const bool owned = !old.exists || ::geteuid() != 0 ||
                       ::fchown(fd.get(), old.info.st_uid, old.info.st_gid) == 0;
    bool ok = owned && (!old.exists || ::fchmod(fd.get(), old.info.st_mode & 07777) == 0) &&
              writeAll(fd.get(), text) && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolderOf(target);
    return true;
}

// Runs a read-modify-write of the file under its lock. `edit` gets the
// current text and returns the new text, or nullopt to refuse the change.
template <class Edit>
bool modify(const std::string& file, Edit edit) {
    const auto target = resolveLinks(file);
    if (!target) {
        return false;
    }
    if (isMissing(*target)) {
        const auto created = edit(std::string());
        if (!created || created->empty()) {
            return created.has_value();  // nothing to write, and no file to create
        }
    }
    const auto lock = FileLock::acquire(*target + ".lock");
    const auto state = lock ? loadFile(*target) : std::nullopt;
    if (!state || (state->exists && !mayReplace(*target, state->info))) {
        return false;
    }
    const auto edited = edit(state->text);
    if (!edited) {
        return false;
    }
    return *edited == state->text || replaceFile(*target, *edited, *state);
}

}  // namespace

std::string readText(const std::string& file) {
    auto state = loadFile(file);
    return state ? std::move(state->text) : std::string();
}

std::string readValue(const std::string& file, std::string_view section, std::string_view key) {
    return lookup(readText(file), section, key);
}

bool mayHoldKey(const std::string& file, std::string_view key) {
    if (key.empty()) {
        return false;
    }
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // Bytes are compared with bit 5 set, which makes capitals small and
    // leaves small letters alone: letters then match in any case, and the
    // few other bytes that fold together only make a false "may".
    const auto fold = [](char c) { return static_cast<char>(c | 0x20); };
    std::string name(key);
    std::transform(name.begin(), name.end(), name.begin(), fold);
    // Each chunk is searched behind the last key.size() - 1 bytes of the
    // one before, so a name across two reads is still seen.
    const std::size_t keep = name.size() - 1;
    std::vector<char> buffer(keep + 65536);
    std::size_t carried = 0;
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data() + carried, buffer.size() - carried);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        char* const fresh = buffer.data() + carried;
        std::transform(fresh, fresh + got, fresh, fold);
        const std::string_view window(buffer.data(), carried + static_cast<std::size_t>(got));
        if (window.find(name) != std::string_view::npos) {
            return true;
        }
        carried = std::min(keep, window.size());
        std::memmove(buffer.data(), window.data() + window.size() - carried, carried);
    }
}

bool writeValue(const std::string& file, std::string_view section, std::string_view key,
                const std::optional<std::string>& value) {
    if (!writableEntry(section, key, value)) {
        return false;
    }
    return modify(file, [&](const std::string& text) -> std::optional<std::string> {
        return update(text, section, key, value);
    });
}

bool writeValues(const std::string& file, std::string_view section, const std::vector<Entry>& entries) {
    return modify(file, [&](const std::string& text) -> std::optional<std::string> {
        std::string edited = text;
        for (const Entry& entry : entries) edited = update(edited, section, entry.key, entry.value);
        return edited;
    });
}

bool takeIfEquals(const std::string& file, std::string_view section, std::string_view key,
                  std::string_view expected) {
    return modify(file, [&](const std::string& text) -> std::optional<std::string> {
        const auto current = findValue(text, section, key);
        if (!current || *current != expected) {
            return std::nullopt;
        }
        return update(text, section, key, std::nullopt);
    });
}

}  // namespace orrelis::ini
