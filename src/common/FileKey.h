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

} // namespace cartolux
