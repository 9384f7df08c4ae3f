#pragma once

#include "header/ChecksumScheme.h"

#include <cstdint>
#include <span>
#include <vector>

namespace cartolux {

// The internal checksum of an image fed in stored order, in chunks of any size; its size must
// be known up front.
class ChecksumAccumulator final {
public:
    explicit ChecksumAccumulator(std::uint64_t imageSize,
                                 ChecksumRule rule = ChecksumRule::Mirrored,
                                 ImageOrder order = ImageOrder::AsSeen);

    void add(std::span<const std::uint8_t> bytes);

    [[nodiscard]] std::uint16_t sum() const;

    // How many times the byte at this offset of the image as the console sees it counts.
    [[nodiscard]] std::uint64_t weightAt(std::uint64_t offset) const;

private:
    struct Segment {
        std::uint64_t begin;
        std::uint64_t size;
        std::uint64_t weight;
    };

    // The offset in the console's order of the next byte fed, and how many bytes from there
    // on count alike.
    [[nodiscard]] std::uint64_t seenOffset() const;
    [[nodiscard]] std::uint64_t runLength() const;

    std::uint64_t imageSize_;
    ImageOrder order_;
    std::vector<Segment> segments_;
    std::uint64_t offset_ = 0; // stored order
    std::uint64_t sum_ = 0;    // kept modulo 2^64, of which the low 16 bits matter
};

// The checksum of an image already in memory, in the console's order.
[[nodiscard]] std::uint16_t InternalChecksum(std::span<const std::uint8_t> image,
                                             ChecksumRule rule = ChecksumRule::Mirrored);

} // namespace cartolux
