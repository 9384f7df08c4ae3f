#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cartolux {

// The attribute word of a file, as the dialogs test it.
inline constexpr int kReadOnlyAttribute = 1;
inline constexpr int kHiddenAttribute = 2;
inline constexpr int kArchiveAttribute = 32;

struct FileStatus {
    std::uint64_t length = 0;
    std::int64_t modified = 0; // seconds since the epoch
    int attributes = 0;
};

// What the file system knows of a file; nothing when it cannot say (gone, no access), with
// the errno in `error`. The attribute word is built from the mode bits, not
// from access(), so a file the owner may not write counts as read-only even for root.
[[nodiscard]] std::optional<FileStatus> QueryFileStatus(const std::string& path, int& error);

// A file the dialogs refuse to change: any word with the read-only attribute.
bool IsReadOnly(int attributes);

} // namespace cartolux
