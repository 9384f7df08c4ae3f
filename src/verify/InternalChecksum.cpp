#include "verify/InternalChecksum.h"

#include "header/InterleavedImage.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace cartolux {

ChecksumAccumulator::ChecksumAccumulator(std::uint64_t imageSize, ChecksumRule rule,
                                         ImageOrder order)
    : imageSize_(imageSize)
    , order_(order) {
    if (rule != ChecksumRule::Mirrored) {
        // One segment spans the whole image, so each byte has the same weight.
        segments_.push_back({0, imageSize, rule == ChecksumRule::Doubled ? 2u : 1u});
        return;
    }
    // The size's set bits, highest first, are the image's parts in order. Each part after the
    // first stands, with everything after it, for as much of the image as the part before:
    // the rest of `rest` bytes fills std::bit_ceil(rest) bytes and is repeated up to the size
    // of the part before it.
    std::uint64_t begin = 0;
    // For 0x380000 bytes the parts are 0x200000, 0x100000 and 0x80000. The rest after the first,
    // 0x180000, rounds up to 0x200000, so the second keeps weight 1; the last fills half of the
    // part before it and gets weight 2.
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

std::uint64_t ChecksumAccumulator::seenOffset() const {
    return order_ == ImageOrder::Interleaved ? DeinterleavedOffset(offset_, imageSize_) : offset_;
}

std::uint64_t ChecksumAccumulator::runLength() const {
    const std::uint64_t seen = seenOffset();
    // add() calls this only while offset_ is below imageSize_, so the run is at least one byte and
    // its loop advances.
    std::uint64_t run = imageSize_ - offset_;
    for (const Segment& segment : segments_)
        if (seen >= segment.begin && seen < segment.begin + segment.size)
            run = std::min(run, segment.begin + segment.size - seen);
    if (order_ == ImageOrder::Interleaved)
        run = std::min(run, InterleavedRunLength(offset_));
    return run;
}

void ChecksumAccumulator::add(std::span<const std::uint8_t> bytes) {
    // Bytes fed beyond the declared size are ignored.
    while (!bytes.empty() && offset_ < imageSize_) {
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(runLength(), bytes.size()));
        const std::uint64_t total =
            std::accumulate(bytes.begin(), bytes.begin() + take, std::uint64_t{0});
        // The weight is looked up before offset_ moves, while seenOffset() still names the start
        // of this run.
        sum_ += total * weightAt(seenOffset());
        offset_ += take;
        bytes = bytes.subspan(take);
    }
}

std::uint16_t ChecksumAccumulator::sum() const {
    return static_cast<std::uint16_t>(sum_);
}

std::uint64_t ChecksumAccumulator::weightAt(std::uint64_t offset) const {
    for (const Segment& segment : segments_) {
        if (offset >= segment.begin && offset < segment.begin + segment.size)
            return segment.weight;
    }
    return 0;
}

std::uint16_t InternalChecksum(std::span<const std::uint8_t> image, ChecksumRule rule) {
    ChecksumAccumulator accumulator(image.size(), rule);
    accumulator.add(image);
    return accumulator.sum();
}

} // namespace cartolux
