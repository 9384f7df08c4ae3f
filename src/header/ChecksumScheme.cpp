#include "header/ChecksumScheme.h"

#include "header/CartHeader.h"

#include <array>

namespace cartolux {

namespace {

// An SPC7110 board: the custom chip nibble in the type byte, and the map byte's HiROM mode
// 0xA that only that chip uses.
bool IsSpc7110(std::uint8_t mapByte, std::uint8_t typeCode) {
    return (typeCode & 0xF0) == 0xF0 && (mapByte & 0x0F) == 0x0A;
}

constexpr std::uint64_t kMirrorUnit = 0x8000;
constexpr std::uint64_t kSpc7110DoubledSize = 0x300000; // 24 Mbit

} // namespace

ChecksumRule ChecksumRuleOf(std::uint64_t imageSize, bool spc7110) {
    if (imageSize % kMirrorUnit != 0)
        return ChecksumRule::Plain;
    if (spc7110 && imageSize == kSpc7110DoubledSize)
        return ChecksumRule::Doubled;
    return ChecksumRule::Mirrored;
}

std::optional<ChecksumScheme> ChecksumSchemeOf(ByteSource& rom, std::uint64_t fileSize,
                                               const ScoredReading& reading) {
    if (!reading.fits())
        return std::nullopt;
    std::array<std::uint8_t, 2> codes{}; // the map byte, then the type byte
    rom.read(reading.headerOffset() + kMapByteOffset, codes);
    const std::uint64_t imageSize = fileSize - static_cast<std::uint64_t>(reading.copierOffset);
    return ChecksumScheme{ChecksumRuleOf(imageSize, IsSpc7110(codes[0], codes[1])),
                          reading.interleaved ? ImageOrder::Interleaved : ImageOrder::AsSeen};
}

} // namespace cartolux
