#pragma once

#include "header/ByteSource.h"

#include <cstdint>

namespace cartolux {

// Some copiers stored a HiROM image interleaved, in 32 KiB halves of its 64 KiB banks: first the
// upper half of every bank, then every lower half. So the header, which the console finds at
// 0xFFC0, lies at 0x7FC0 of the file. Only an image of whole banks can be stored so.
[[nodiscard]] bool CanBeInterleaved(std::uint64_t imageSize);

// The offset in the stored (interleaved) image of a byte of the image as the console sees it,
// and back.
[[nodiscard]] std::uint64_t InterleavedOffset(std::uint64_t imageOffset, std::uint64_t imageSize);
[[nodiscard]] std::uint64_t DeinterleavedOffset(std::uint64_t storedOffset,
                                                std::uint64_t imageSize);

// How many bytes from `storedOffset` on stay together when the image is put back in order.
[[nodiscard]] std::uint64_t InterleavedRunLength(std::uint64_t storedOffset);

// The image put back in order, read through the interleaved one that stands `copierOffset`
// bytes into `stored`.
class DeinterleavedBytes final : public ByteSource {
public:
    DeinterleavedBytes(ByteSource& stored, std::uint64_t copierOffset, std::uint64_t imageSize)
        : stored_(stored)
        , copierOffset_(copierOffset)
        , imageSize_(imageSize) {}
    void read(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    ByteSource& stored_;
    std::uint64_t copierOffset_;
    std::uint64_t imageSize_;
};

} // namespace cartolux
