#include "platform/IniStore.h"

#include "core/IniFile.h"
#include "platform/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace orrelis::ini {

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

// The OS's words for an error number.
WriteResult failure(int error) { return {std::strerror(error != 0 ? error : EIO)}; }

// The file's content; a missing file reads as empty. nullopt when the path
// exists but is no regular file or cannot be read, errno saying why.
// O_NONBLOCK keeps a named pipe from hanging the open.
std::optional<FileState> loadFile(const std::string& path) {
    FileState state;
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        return errno == ENOENT ? std::optional(state) : std::nullopt;
    }
    if (::fstat(fd.get(), &state.info) != 0) {
        return std::nullopt;
    }
    if (!S_ISREG(state.info.st_mode)) {
        errno = S_ISDIR(state.info.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    if (!readAll(fd.get(), state.text)) {
        return std::nullopt;
    }
    state.exists = true;
    return state;
}

// The file a write must replace: symlinks are followed so that the link
// itself survives the rename. nullopt for a link loop, errno saying why.
std::optional<std::string> resolveLinks(const std::string& file) {
    fs::path path(file);
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) {
            return path.string();
        }
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            errno = error.value();
            return std::nullopt;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    errno = ELOOP;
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
WriteResult replaceFile(const std::string& target, std::string_view text, const FileState& old) {
    const std::string temp = target + ".tmp";
    ::unlink(temp.c_str());
    Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (fd.get() < 0) {
        return failure(errno);
    }
    // Root hands the file back to its owner; anyone else owns it already.
    const bool owned = !old.exists || ::geteuid() != 0 ||
                       ::fchown(fd.get(), old.info.st_uid, old.info.st_gid) == 0;
    bool ok = owned && (!old.exists || ::fchmod(fd.get(), old.info.st_mode & 07777) == 0) &&
              writeAll(fd.get(), text) && ::fsync(fd.get()) == 0;
    int error = ok ? 0 : errno;
    if (!fd.close() && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return failure(error);
    }
    syncFolderOf(target);
    return {};
}

// Runs a read-modify-write of the file under its lock. `edit` gets the
// current text and returns the new text, or nullopt to refuse the change.
template <class Edit>
WriteResult modify(const std::string& file, Edit edit) {
    const auto target = resolveLinks(file);
    if (!target) {
        return failure(errno);
    }
    if (isMissing(*target)) {
        const auto created = edit(std::string());
        if (!created) {
            return failure(EINVAL);
        }
        if (created->empty()) {
            return {};  // nothing to write, and no file to create
        }
    }
    const auto lock = FileLock::acquire(*target + ".lock");
    if (!lock) {
        return failure(errno);
    }
    const auto state = loadFile(*target);
    if (!state) {
        return failure(errno);
    }
    if (state->exists && !mayReplace(*target, state->info)) {
        return failure(EACCES);
    }
    const auto edited = edit(state->text);
    if (!edited) {
        return failure(EINVAL);
    }
    return *edited == state->text ? WriteResult{} : replaceFile(*target, *edited, *state);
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

WriteResult writeValue(const std::string& file, std::string_view section, std::string_view key,
                       const std::optional<std::string>& value) {
    if (!writableEntry(section, key, value)) {
        return failure(EINVAL);
    }
    return modify(file, [&](const std::string& text) -> std::optional<std::string> {
        return update(text, section, key, value);
    });
}

WriteResult writeValues(const std::string& file, std::string_view section, const std::vector<Entry>& entries) {
    return modify(file, [&](const std::string& text) -> std::optional<std::string> {
        std::string edited = text;
        for (const Entry& entry : entries) edited = update(edited, section, entry.key, entry.value);
        return edited;
    });
}

bool takeIfEquals(const std::string& file, std::string_view section, std::string_view key,
                  std::string_view expected) {
    return static_cast<bool>(modify(file, [&](const std::string& text) -> std::optional<std::string> {
        const auto current = findValue(text, section, key);
        if (!current || *current != expected) {
            return std::nullopt;
        }
        return update(text, section, key, std::nullopt);
    }));
}

}  // namespace orrelis::ini
