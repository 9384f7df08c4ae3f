#pragma once

#include "header/ByteSource.h"
#include "verify/InternalChecksum.h"
#include "verify/ScoredHeader.h"

#include <cstdint>
#include <optional>

namespace cartolux {

// How the field sums one file's image: by which rule, and in which order its bytes are stored.
struct ChecksumScheme {
    ChecksumRule rule = ChecksumRule::Mirrored;
    ImageOrder order = ImageOrder::AsSeen;

    friend bool operator==(const ChecksumScheme&, const ChecksumScheme&) = default;
};

// The scheme for the header the scored reading found; none for a file too short to hold a
// header, which has no checksum at all.
[[nodiscard]] std::optional<ChecksumScheme>
ChecksumSchemeOf(ByteSource& rom, std::uint64_t fileSize, const ScoredReading& reading);

} // namespace cartolux
