#include "edit/DatMatchLoss.h"

#include "header/WritableRomFile.h"
#include "verify/DatIndex.h"
#include "verify/ScoredHeader.h"

namespace cartolux {

std::optional<std::string> LostDatMatch(const DatIndex& dats, const PlannedChange& change) {
    if (dats.empty())
        return std::nullopt;
    // The data as verification matches it, the copier header left out, before and after.
    const int copierOffset = ReadScoredHeader(change.rom, change.rom.length()).copierOffset;
    const std::optional<DumpDigest> now = ChangedDigest({change.rom, 0, {}}, copierOffset);
    if (!now)
        return std::nullopt;
    const std::optional<std::string> game = dats.gameOf(now->sha1);
    if (!game)
        return std::nullopt;
    const std::optional<DumpDigest> after = ChangedDigest(change, copierOffset);
    if (after && dats.gameOf(after->sha1) == game)
        return std::nullopt;
    return "'" + *game + "' in DAT " + dats.datOf(now->sha1).value_or("") +
           ": after this change the file will no longer match it";
}

} // namespace cartolux
