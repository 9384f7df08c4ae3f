#pragma once

#include <cstdint>

namespace cartolux {

// Offsets of the checksum pair from the first title byte: the complement, then the checksum,
// each a little-endian word.
inline constexpr int kComplementOffset = 0x1C;
inline constexpr int kChecksumOffset = 0x1E;
inline constexpr int kChecksumPairLength = 4; // from kComplementOffset

// The little-endian word at `bytes`, as the header stores the pair and its vectors.
[[nodiscard]] constexpr std::uint16_t LittleEndianWord(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// A pair is one whose complement is the checksum's bitwise inverse, whatever the data sums to.
[[nodiscard]] constexpr bool IsChecksumPair(std::uint16_t checksum, std::uint16_t complement) {
    return (checksum ^ complement) == 0xFFFF;
}

} // namespace cartolux
