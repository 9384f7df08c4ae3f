#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace cartolux {

// The cartridge's internal checksum: the 16-bit sum of the image bytes. An image whose size is
// no power of two is summed as the console sees it: its largest power-of-two part, then the
// rest mirrored (repeated) up to that part's size, the rest itself summed the same way.
// The image is fed in order, in chunks of any size; its size must be known up front.
class ChecksumAccumulator final {
public:
    explicit ChecksumAccumulator(std::uint64_t imageSize);

    void add(std::span<const std::uint8_t> bytes);

    [[nodiscard]] std::uint16_t sum() const;

    // How many times the byte at this image offset counts in the sum.
    [[nodiscard]] std::uint64_t weightAt(std::uint64_t offset) const;

private:
    struct Segment {
        std::uint64_t begin;
        std::uint64_t size; // a power of two
        std::uint64_t weight;
        std::uint64_t total = 0;
    };

    std::vector<Segment> segments_;
    std::size_t current_ = 0;
    std::uint64_t offset_ = 0;
};

// The checksum of an image already in memory.
[[nodiscard]] std::uint16_t InternalChecksum(std::span<const std::uint8_t> image);

} // namespace cartolux
