#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace cartolux {

class WritableRomFile;

// The SHA-1 of the whole open file as it would read with `overlay` written at `offset` (an
// empty overlay: as it is), read a chunk at a time: what tells that a file is still exactly as a
// change left it. Nothing when the file cannot be read.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
ContentsDigest(WritableRomFile& rom, std::uint64_t offset = 0,
               std::span<const std::uint8_t> overlay = {});

} // namespace cartolux
