/*
 * Holds the locator's reading of an image against the scored one and puts a disagreement into
 * words, staying silent when the two agree.
 */
#include "verify/SecondOpinion.h"

namespace cartolux {

namespace {

ScoredMapping ScoredMappingOf(Mapping mapping) {
    return mapping == Mapping::HiROM ? ScoredMapping::HiROM : ScoredMapping::LoROM;
}

std::string CopierHeaderPhrase(int copierOffset) {
    return copierOffset != 0 ? "with a copier header" : "without a copier header";
}

} // namespace

bool ReadingsAgree(const HeaderLayout& located, const ScoredReading& scored) {
    // A tie is enough: with LoROM and HiROM both at 5 and ExHiROM lower, a located HiROM agrees
    // although the scored reading is undecided.
    return located.copierOffset == scored.copierOffset &&
           scored.placeScoresBest(ScoredMappingOf(located.mapping));
}

std::string SecondOpinionText(const HeaderLayout& located, const ScoredReading& scored) {
    if (ReadingsAgree(located, scored))
        return {};
    // Without a winning place only the size has something to say.
    if (!scored.decided)
        return "No header place stands out; the size says " +
               CopierHeaderPhrase(scored.copierOffset);
    // Also reached when only the copier headers differ, so the place named can be the located one.
    return std::string("Looks like ") + ScoredMappingName(scored.mapping) + " " +
           CopierHeaderPhrase(scored.copierOffset);
}

std::string SecondOpinionOf(ByteSource& rom, std::uint64_t fileSize) {
    const HeaderLayout located = LocateHeader(rom);
    return SecondOpinionText(located, ReadScoredHeader(rom, fileSize));
}

} // namespace cartolux
