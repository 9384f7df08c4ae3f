/*
 * Reads listing rows for loose ROMs while the folder is still being read, then hands them out by
 * list index.
 */
#include "listing/EarlyListingRows.h"

#include "common/EarlyReads.h"
#include "common/ReadSchedule.h"
#include "library/RomFileList.h"
#include "library/RomListRow.h"

#include <memory>

namespace cartolux {

std::function<std::optional<ListingRowReading>(std::size_t index)>
ReadWithEarlyRows(RomFileList& list, const std::string& folder) {
    const std::string romFolder = RomFolderOf(folder);
    // As many threads as the listing's readers start with: these stop where those start.
    const auto early = std::make_shared<EarlyReads<ListingRowReading>>(
        [romFolder](const std::string& name) {
            return ReadListingRow(romFolder, LooseRomItem(name));
        },
        ReadLimits{}.firstThreads);
    // Set before setPath, whose reading reports the names, and cleared after it because the
    // callback holds the local `early` by reference.
    list.setFoundRoms([&early](const std::string& name) { early->found(name); });
    list.setPath(folder);
    list.setFoundRoms({});
    early->stop();
    return [early, list](std::size_t index) -> std::optional<ListingRowReading> {
        if (const std::optional<std::size_t> place = list.foundPlace(index))
            return early->take(*place);
        // An item without a found place gives nothing, so its row is read later.
        return std::nullopt;
    };
}

} // namespace cartolux
