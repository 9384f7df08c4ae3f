#include "header/WritePlaceCheck.h"

#include "header/DetailTexts.h"

namespace cartolux {

namespace {

constexpr std::uint64_t kCopierTestByte = 299;
constexpr std::uint64_t kHiRomProbe = 0xFFC0;

std::string CopierDisagreement(std::uint64_t fileSize, int copierBySize) {
    const std::string byte = "byte " + std::to_string(kCopierTestByte);
    if (copierBySize == 0 && fileSize % 1024 == kCopierHeaderSize)
        return "at " + std::to_string(fileSize) + " bytes it is too short for a copier header " +
               "and an image behind it, but " + byte + " says it has one";
    return copierBySize != 0
               ? "its size says it has a copier header, but " + byte + " says it has none"
               : "its size says it has no copier header, but " + byte + " says it has one";
}

// The locator chose its place by the first title byte of the HiROM place alone.
std::string PlaceDisagreement(const ScoredReading& best, const HeaderLayout& located) {
    const std::string probe =
        HexOffset(kHiRomProbe + static_cast<std::uint64_t>(located.copierOffset));
    const std::string name = ScoredPlaceName(best);
    const std::string article = name.front() == 'E' ? "an " : "a ";
    const std::string looks = "its bytes look like " + article + name + " header, but ";
    return located.mapping == Mapping::HiROM
               ? looks + "the letter at " + probe + " says HiROM"
               : looks + "the first byte at " + probe + " is no letter, which says LoROM";
}

} // namespace

std::string InterleavedRefusal() {
    return "its bytes look like an interleaved HiROM image, which is not in the order the "
           "console sees it; nothing is written into one";
}

std::optional<std::string> WritePlaceProblem(ByteSource& rom, std::uint64_t fileSize,
                                             const HeaderLayout& located) {
    return WritePlaceProblem(fileSize, located, ReadScoredHeader(rom, fileSize));
}

std::optional<std::string> WritePlaceProblem(std::uint64_t fileSize, const HeaderLayout& located,
                                             const ScoredReading& scored) {
    // A file that ends before byte 299 holds no header anywhere; each writer refuses it for
    // its length, which says more than a copier test byte that is not there.
    if (fileSize <= kCopierTestByte)
        return std::nullopt;
    const int copierBySize = CopierOffsetBySize(fileSize);
    if (located.copierOffset != copierBySize)
        return CopierDisagreement(fileSize, copierBySize);
    if (scored.decided && scored.interleaved)
        return InterleavedRefusal();
    if (!scored.decided || scored.placeScoresBest(ScoredMappingOf(located.mapping)))
        return std::nullopt;
    return PlaceDisagreement(scored, located);
}

} // namespace cartolux
