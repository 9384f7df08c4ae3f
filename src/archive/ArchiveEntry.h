#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cartolux {

// One ROM inside an archive. The name is the archive's bytes, shown and never used as a path.
struct ArchiveEntry {
    std::string name;
    std::uint64_t size = 0; // uncompressed, as the archive claims it
    std::size_t index = 0;  // position among all the archive's entries, the way back to it

    bool operator==(const ArchiveEntry&) const = default;
};

// The largest image read from an archive; no cartridge comes near it, so an entry claiming more
// is refused instead of decompressed.
inline constexpr std::uint64_t kLargestArchivedRom = 64ull << 20;

} // namespace cartolux
