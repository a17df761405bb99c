#pragma once
// An exclusive advisory lock (flock) on a small lock file. Every process that
// edits a settings file holds the lock "<file>.lock" while it reads, changes
// and replaces the file, so concurrent writers take turns. The kernel drops
// the lock when its holder dies, so a killed process never blocks the others.

#include <optional>
#include <string>

namespace orrelis {

class FileLock {
public:
    // Creates the lock file when missing (never its folder) and waits for
    // the lock. nullopt when the lock file cannot be opened or locked, with
    // errno telling why.
    static std::optional<FileLock> acquire(const std::string& lockPath);

    FileLock(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock& operator=(FileLock&&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : fd_(fd) {}

    int fd_ = -1;
};

}  // namespace orrelis
