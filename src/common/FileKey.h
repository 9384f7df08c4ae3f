#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace cartolux {

// A file as the caches know it: a change to any of these means it must be read again.
struct FileKey {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t inode = 0;
    // The status change time, which no user tool can set back: a file rewritten in place with
    // its modification time put back still has a new one.
    std::int64_t changedNs = 0;

    friend bool operator==(const FileKey&, const FileKey&) = default;
};

[[nodiscard]] FileKey KeyOf(const struct stat& status);

// The key of the file at `path` without reading it; nothing when it cannot be asked or is no
// regular file.
[[nodiscard]] std::optional<FileKey> QueryFileKey(const std::string& path);

// QueryFileKey for many files asked in turn, most of them in a few folders: each folder is
// opened once and its files asked by name in it, so the system does not walk every file's path
// from the root again (for a folder's thousands of files, about a quarter of their cost).
class FileKeys final {
public:
    FileKeys() = default;
    ~FileKeys();
    FileKeys(const FileKeys&) = delete;
    FileKeys& operator=(const FileKeys&) = delete;

    [[nodiscard]] std::optional<FileKey> of(const std::string& path);

private:
    std::string folder_;
    int folderFd_ = -1;
};

} // namespace cartolux
