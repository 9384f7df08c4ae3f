#include "header/SecondOpinion.h"

#include "header/WritePlaceCheck.h"

namespace cartolux {

namespace {

std::string CopierHeaderPhrase(int copierOffset) {
    return copierOffset != 0 ? "with a copier header" : "without a copier header";
}

} // namespace

std::string SecondOpinionOf(ByteSource& rom, std::uint64_t fileSize) {
    return SecondOpinionOf(fileSize, LocateHeader(rom), ReadScoredHeader(rom, fileSize));
}

std::string SecondOpinionOf(std::uint64_t fileSize, const HeaderLayout& located,
                            const ScoredReading& scored) {
    if (!WritePlaceProblem(fileSize, located, scored))
        return {};
    // Without a winning place only the size has something to say.
    if (!scored.decided)
        return "No header place stands out; the size says " +
               CopierHeaderPhrase(scored.copierOffset);
    return "Looks like " + ScoredPlaceName(scored) + " " + CopierHeaderPhrase(scored.copierOffset);
}

} // namespace cartolux
