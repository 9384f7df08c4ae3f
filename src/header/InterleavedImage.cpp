/*
 * Translates offsets between an image in bank order and its interleaved storage, and reads the
 * first through the second. The offset functions count in whole banks, so the image size has to
 * pass CanBeInterleaved beforehand.
 */
#include "header/InterleavedImage.h"

#include <algorithm>

namespace cartolux {

namespace {

constexpr std::uint64_t kHalf = 0x8000;
constexpr std::uint64_t kBank = 2 * kHalf;

} // namespace

// Zero is ruled out separately, as it would pass the remainder test.
bool CanBeInterleaved(std::uint64_t imageSize) {
    return imageSize != 0 && imageSize % kBank == 0;
}

// Half 2i of the image (a lower half) is stored as half `banks + i`, half 2i + 1 (an upper
// half) as half i.
std::uint64_t InterleavedOffset(std::uint64_t imageOffset, std::uint64_t imageSize) {
    const std::uint64_t banks = imageSize / kBank;
    const std::uint64_t half = imageOffset / kHalf;
    // In a 128 KiB image banks is 2: offset 0xFFC0 lies in half 1, which is stored as half 0, so
    // it is found at 0x7FC0.
    const std::uint64_t stored = half % 2 == 0 ? banks + half / 2 : half / 2;
    return stored * kHalf + imageOffset % kHalf;
}

std::uint64_t DeinterleavedOffset(std::uint64_t storedOffset, std::uint64_t imageSize) {
    const std::uint64_t banks = imageSize / kBank;
    const std::uint64_t stored = storedOffset / kHalf;
    const std::uint64_t half = stored < banks ? 2 * stored + 1 : 2 * (stored - banks);
    return half * kHalf + storedOffset % kHalf;
}

std::uint64_t InterleavedRunLength(std::uint64_t storedOffset) {
    return kHalf - storedOffset % kHalf;
}

void DeinterleavedBytes::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    while (!out.empty()) {
        // The offset mapping holds only inside the image, so whatever is asked for beyond it
        // becomes zeros.
        if (offset >= imageSize_) {
            std::fill(out.begin(), out.end(), std::uint8_t{0});
            return;
        }
        // A piece stops at the 32 KiB boundary because the next half is stored elsewhere.
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), kHalf - offset % kHalf));
        stored_.read(copierOffset_ + InterleavedOffset(offset, imageSize_), out.first(take));
        out = out.subspan(take);
        offset += take;
    }
}

} // namespace cartolux
