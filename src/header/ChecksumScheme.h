#pragma once

#include "header/ByteSource.h"
#include "header/ScoredHeader.h"

#include <cstdint>
#include <optional>

namespace cartolux {

// How the field sums an image for its internal checksum.
enum class ChecksumRule {
    // The 16-bit sum of the image as the console sees it: an image whose size is no power of
    // two is its largest power-of-two part, then the rest mirrored (repeated) up to that
    // part's size, the rest itself summed the same way.
    Mirrored,
    // Every byte once, as for an image of no whole number of 32 KiB units.
    Plain,
    // Twice the plain sum, as for an SPC7110 image of 24 Mbit.
    Doubled,
};

// The rule for an image of this size, with an SPC7110 chip or not.
[[nodiscard]] ChecksumRule ChecksumRuleOf(std::uint64_t imageSize, bool spc7110);

// Whether the image is stored in the console's order or interleaved (see InterleavedImage.h);
// an interleaved one is summed as it is once put back in order.
enum class ImageOrder { AsSeen, Interleaved };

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
