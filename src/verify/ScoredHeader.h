#pragma once

#include "header/ByteSource.h"
#include "header/CartHeader.h"

#include <array>
#include <cstdint>
#include <optional>

namespace cartolux {

// The three places a cartridge header can take in the image, without the copier header.
enum class ScoredMapping { LoROM, HiROM, ExHiROM };

inline constexpr std::array<ScoredMapping, 3> kScoredMappings = {
    ScoredMapping::LoROM, ScoredMapping::HiROM, ScoredMapping::ExHiROM};

// Image offset of the first title byte at each place.
[[nodiscard]] std::uint64_t ImageHeaderOffset(ScoredMapping mapping);

// "LoROM", "HiROM" or "ExHiROM".
[[nodiscard]] const char* ScoredMappingName(ScoredMapping mapping);

// The place of the locator's mapping: it knows no ExHiROM.
[[nodiscard]] ScoredMapping ScoredMappingOf(Mapping mapping);

// A copier header stands in front exactly when the size is 512 more than a multiple of 1024:
// dumps come in whole kilobytes, copiers add 512 bytes.
[[nodiscard]] int CopierOffsetBySize(std::uint64_t fileSize);

// How well the bytes at one place look like a header; absent when the image is too short to
// hold one there.
[[nodiscard]] std::optional<int> ScoreHeaderPlace(ByteSource& rom, std::uint64_t fileSize,
                                                  int copierOffset, ScoredMapping mapping);

// A reading that trusts the file's size for the copier header and the bytes themselves for the
// place, independent of the byte-299 and probe-letter rules.
struct ScoredReading {
    int copierOffset = 0;
    ScoredMapping mapping = ScoredMapping::LoROM;
    std::array<std::optional<int>, 3> scores = {}; // by ScoredMapping
    // False when no place scores above every other one: nothing looks like a header, or two
    // places look alike. The mapping is then LoROM where it fits.
    bool decided = false;

    // The file offset of the first title byte, copier header included.
    [[nodiscard]] std::uint64_t headerOffset() const;

    // True when `mapping` scores at least as well as every other place.
    [[nodiscard]] bool placeScoresBest(ScoredMapping mapping) const;
};

[[nodiscard]] ScoredReading ReadScoredHeader(ByteSource& rom, std::uint64_t fileSize);

} // namespace cartolux
