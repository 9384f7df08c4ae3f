#pragma once

#include <cstdint>
#include <span>
#include <vector>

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
