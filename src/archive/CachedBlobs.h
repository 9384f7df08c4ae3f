#pragma once

#include "archive/ArchiveEntry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace cartolux {

// Bytes of an entry at one offset, as they were read.
struct ByteWindow {
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

// The bytes the header rules read of an archive entry, and its length.
struct CachedEntryBytes {
    std::uint64_t length = 0;
    std::vector<ByteWindow> windows;

    // Copies the bytes when one window holds all of them; false, leaving `out`, when none does.
    [[nodiscard]] bool read(std::uint64_t offset, std::span<std::uint8_t> out) const;
    void add(std::uint64_t offset, std::span<const std::uint8_t> bytes);
};

// The forms the archive header cache keeps them in. A window is its offset (8 bytes) and
// length (4 bytes), low byte first, then its bytes; an entry its index and size (8 bytes each)
// and its name's length (4 bytes), then its name. Reading gives nothing for a blob that is no
// such list, whatever its bytes.
[[nodiscard]] std::vector<std::uint8_t> PackWindows(const std::vector<ByteWindow>& windows);
[[nodiscard]] std::optional<std::vector<ByteWindow>>
UnpackWindows(std::span<const std::uint8_t> in);
[[nodiscard]] std::vector<std::uint8_t> PackEntries(const std::vector<ArchiveEntry>& entries);
[[nodiscard]] std::optional<std::vector<ArchiveEntry>>
UnpackEntries(std::span<const std::uint8_t> in);

} // namespace cartolux
