#pragma once

#include "header/ByteSource.h"
#include "header/CartHeader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace cartolux {

// The memory maps a cartridge header can name, each with its place in the image.
enum class ScoredMapping { LoROM, HiROM, ExHiROM, ExLoROM };

inline constexpr std::array<ScoredMapping, 4> kScoredMappings = {
    ScoredMapping::LoROM, ScoredMapping::HiROM, ScoredMapping::ExHiROM, ScoredMapping::ExLoROM};

// Image offset of the first title byte at each place, the image in the console's order.
[[nodiscard]] std::uint64_t ImageHeaderOffset(ScoredMapping mapping);

// "LoROM", "HiROM", "ExHiROM" or "ExLoROM".
[[nodiscard]] const char* ScoredMappingName(ScoredMapping mapping);

// HiROM and ExHiROM see whole 64 KiB banks; LoROM and ExLoROM their upper halves.
[[nodiscard]] bool IsHiRomMap(ScoredMapping mapping);

// The place of the locator's mapping: it knows no ExHiROM nor ExLoROM.
[[nodiscard]] ScoredMapping ScoredMappingOf(Mapping mapping);

// A copier header stands in front exactly when the size is 512 more than a multiple of 1024
// (dumps come in whole kilobytes, copiers add 512 bytes) and there is room behind it for the
// smallest image, 32 KiB.
[[nodiscard]] int CopierOffsetBySize(std::uint64_t fileSize);

// How well the bytes at one place look like a header. The map byte, a checksum pair and a
// written title are evidence; a reset vector into the ROM, and an opcode a reset routine
// begins with where it points, only support it, as random bytes give them often.
struct PlaceScore {
    int points = 0;
    bool evidence = false;
};

// The places the scored reading weighs: each mapping in the console's order, then a HiROM
// image stored interleaved.
struct HeaderPlace {
    ScoredMapping mapping;
    bool interleaved;
};
inline constexpr std::array<HeaderPlace, 5> kHeaderPlaces = {{
    {ScoredMapping::LoROM, false},
    {ScoredMapping::HiROM, false},
    {ScoredMapping::ExHiROM, false},
    {ScoredMapping::ExLoROM, false},
    {ScoredMapping::HiROM, true},
}};

// The score of one place; absent when the image is too short to hold a header there, or, for
// an interleaved image, when it is no whole number of banks or the map byte at its header does
// not say HiROM.
[[nodiscard]] std::optional<PlaceScore> ScoreHeaderPlace(ByteSource& rom, std::uint64_t fileSize,
                                                         int copierOffset, HeaderPlace place);

// A reading that trusts the file's size for the copier header and the bytes themselves for the
// place, independent of the byte-299 and probe-letter rules.
struct ScoredReading {
    int copierOffset = 0;
    ScoredMapping mapping = ScoredMapping::LoROM;
    bool interleaved = false;
    std::array<std::optional<PlaceScore>, kHeaderPlaces.size()> scores = {}; // by kHeaderPlaces
    // True when one place has evidence and scores clearly above every other one. Else the
    // mapping is LoROM where it fits.
    bool decided = false;

    // The file offset of the first title byte, copier header included; for an interleaved
    // image where it is stored.
    [[nodiscard]] std::uint64_t headerOffset() const;

    // False when no place can hold a header at all: the file is too short.
    [[nodiscard]] bool fits() const;

    // False when no place holds anything of a header (a map byte, a checksum pair, a written
    // title), or none fits: the file is no ROM.
    [[nodiscard]] bool found() const;

    // True when the place of `mapping`, in the console's order, scores at least as well as
    // every other place.
    [[nodiscard]] bool placeScoresBest(ScoredMapping mapping) const;

    // Why nothing is decided, in words for the user: "LoROM and HiROM look alike", "no place
    // looks like a header"; empty when decided.
    [[nodiscard]] std::string undecidedReason() const;
};

[[nodiscard]] ScoredReading ReadScoredHeader(ByteSource& rom, std::uint64_t fileSize);

// "HiROM" or "interleaved HiROM": the place the reading chose.
[[nodiscard]] std::string ScoredPlaceName(const ScoredReading& reading);

} // namespace cartolux
