/*
 * Looks for a patch beside a loose ROM's file, turning archived entries and unreadable archives
 * away first.
 */
#include "library/RomItemPatch.h"

#include "library/RomItem.h"
#include "patch/PatchBeside.h"

namespace cartolux {

std::optional<std::string> ItemRunPatch(const std::string& romFolder, const RomItem& item) {
    if (item.entry || item.archiveError != 0)
        return std::nullopt;
    return PatchBeside(ItemFilePath(romFolder, item));
}

} // namespace cartolux
