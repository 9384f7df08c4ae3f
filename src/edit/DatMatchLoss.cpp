#include "edit/DatMatchLoss.h"

#include "header/WritableRomFile.h"
#include "verify/DatIndex.h"
#include "verify/ScoredHeader.h"

#include <algorithm>

namespace cartolux {

std::optional<std::string> LostDatMatch(const DatIndex& dats, const PlannedChange& change) {
    if (dats.empty())
        return std::nullopt;
    // The data as verification matches it, the copier header left out, before and after.
    const int copierOffset = ReadScoredHeader(change.rom, change.rom.length()).copierOffset;
    const std::optional<DumpDigest> now = ChangedDigest({change.rom, 0, {}}, copierOffset);
    if (!now)
        return std::nullopt;
    const std::uint64_t size = change.rom.length();
    const std::vector<DatEntry> before = dats.matchesOf(*now, size, copierOffset != 0);
    if (before.empty())
        return std::nullopt;
    const std::optional<DumpDigest> after = ChangedDigest(change, copierOffset);
    if (after) {
        const std::vector<DatEntry> still = dats.matchesOf(*after, size, copierOffset != 0);
        if (std::find(still.begin(), still.end(), before.front()) != still.end())
            return std::nullopt;
    }
    return "'" + dats.game(before.front()).name + "' in DAT " +
           dats.dats()[before.front().dat].name +
           ": after this change the file will no longer match it";
}

} // namespace cartolux
