#include "edit/DatMatchLoss.h"

#include "dat/DatIndex.h"
#include "header/ScoredHeader.h"
#include "header/WritableRomFile.h"
#include "verify/DatMatches.h"

#include <algorithm>

namespace cartolux {

namespace {

// The entries the file would match holding these bytes, found as verification finds them.
std::vector<DatEntry> MatchesOf(const DatIndex& dats, const PlannedChange& change,
                                int copierOffset) {
    const std::optional<DumpDigest> digest = ChangedDigest(change, copierOffset);
    if (!digest)
        return {};
    DumpCheck check;
    check.key.size = change.rom.length();
    check.copierHeader = copierOffset > 0;
    check.digest = *digest;
    return DatMatchesOf(dats, check);
}

} // namespace

std::optional<std::string> LostDatMatch(const DatIndex& dats, const PlannedChange& change) {
    if (dats.empty())
        return std::nullopt;
    // The data as verification matches it, the copier header left out, before and after.
    const int copierOffset = ReadScoredHeader(change.rom, change.rom.length()).copierOffset;
    const std::vector<DatEntry> now = MatchesOf(dats, {change.rom, 0, {}}, copierOffset);
    if (now.empty())
        return std::nullopt;
    const std::vector<DatEntry> after = MatchesOf(dats, change, copierOffset);
    if (std::find(after.begin(), after.end(), now.front()) != after.end())
        return std::nullopt;
    return "'" + std::string(dats.game(now.front()).name()) + "' in DAT " +
           std::string(dats.dats()[now.front().dat].name()) +
           ": after this change the file will no longer match it";
}

} // namespace cartolux
