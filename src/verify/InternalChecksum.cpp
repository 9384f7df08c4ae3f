#include "verify/InternalChecksum.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace cartolux {

ChecksumAccumulator::ChecksumAccumulator(std::uint64_t imageSize) {
    // The size's set bits, highest first, are the image's parts in file order. Each part after
    // the first stands, with everything after it, for as much of the image as the part before:
    // the rest of `rest` bytes fills std::bit_ceil(rest) bytes and is repeated up to the size
    // of the part before it.
    std::uint64_t begin = 0;
    std::uint64_t weight = 1;
    std::uint64_t rest = imageSize;
    while (rest != 0) {
        const std::uint64_t part = std::bit_floor(rest);
        segments_.push_back({begin, part, weight});
        begin += part;
        rest -= part;
        if (rest != 0)
            weight *= part / std::bit_ceil(rest);
    }
}

void ChecksumAccumulator::add(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty() && current_ < segments_.size()) {
        Segment& segment = segments_[current_];
        const std::uint64_t left = segment.begin + segment.size - offset_;
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, bytes.size()));
        segment.total = std::accumulate(bytes.begin(), bytes.begin() + take, segment.total);
        offset_ += take;
        bytes = bytes.subspan(take);
        if (take == left)
            ++current_;
    }
}

std::uint16_t ChecksumAccumulator::sum() const {
    std::uint64_t sum = 0;
    for (const Segment& segment : segments_)
        sum += segment.total * segment.weight;
    return static_cast<std::uint16_t>(sum);
}

std::uint64_t ChecksumAccumulator::weightAt(std::uint64_t offset) const {
    for (const Segment& segment : segments_) {
        if (offset >= segment.begin && offset < segment.begin + segment.size)
            return segment.weight;
    }
    return 0;
}

std::uint16_t InternalChecksum(std::span<const std::uint8_t> image) {
    ChecksumAccumulator accumulator(image.size());
    accumulator.add(image);
    return accumulator.sum();
}

} // namespace cartolux
