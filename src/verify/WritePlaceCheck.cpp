#include "verify/WritePlaceCheck.h"

#include "verify/ScoredHeader.h"

#include <cstdio>

namespace cartolux {

namespace {

constexpr std::uint64_t kCopierTestByte = 299;
constexpr std::uint64_t kHiRomProbe = 0xFFC0;

std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

ScoredMapping ScoredOf(Mapping mapping) {
    return mapping == Mapping::HiROM ? ScoredMapping::HiROM : ScoredMapping::LoROM;
}

std::string CopierDisagreement(int copierBySize) {
    const std::string byte = "byte " + std::to_string(kCopierTestByte);
    return copierBySize != 0
               ? "its size says it has a copier header, but " + byte + " says it has none"
               : "its size says it has no copier header, but " + byte + " says it has one";
}

// The locator chose its place by the first title byte of the HiROM place alone.
std::string PlaceDisagreement(ScoredMapping best, const HeaderLayout& located) {
    const std::string probe = Hex(kHiRomProbe + static_cast<std::uint64_t>(located.copierOffset));
    const std::string name = ScoredMappingName(best);
    const std::string article = best == ScoredMapping::ExHiROM ? "an " : "a ";
    const std::string looks = "its bytes look like " + article + name + " header, but ";
    return located.mapping == Mapping::HiROM
               ? looks + "the letter at " + probe + " says HiROM"
               : looks + "the first byte at " + probe + " is no letter, which says LoROM";
}

} // namespace

std::optional<std::string> WritePlaceProblem(ByteSource& rom, std::uint64_t fileSize,
                                             const HeaderLayout& located) {
    // A file that ends before byte 299 holds no header anywhere; each writer refuses it for
    // its length, which says more than a copier test byte that is not there.
    if (fileSize <= kCopierTestByte)
        return std::nullopt;
    const int copierBySize = CopierOffsetBySize(fileSize);
    if (located.copierOffset != copierBySize)
        return CopierDisagreement(copierBySize);
    const ScoredReading reading = ReadScoredHeader(rom, fileSize);
    if (!reading.decided || reading.placeScoresBest(ScoredOf(located.mapping)))
        return std::nullopt;
    return PlaceDisagreement(reading.mapping, located);
}

} // namespace cartolux
