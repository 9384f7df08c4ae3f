/*
 * Builds the refusal for changing a ROM inside an archive, with the full message, the path and the
 * bare reason as separate parts.
 */
#include "edit/ArchivedRomRefusal.h"

#include "library/RomItem.h"

namespace cartolux {

ChangeOutcome ArchivedRomRefusal(const std::string& romFolder, const RomItem& item) {
    if (!item.entry)
        return std::nullopt;
    const std::string path = ItemPath(romFolder, item);
    const std::string reason = "inside an archive; extract it first";
    return ChangeProblem{ChangeProblem::Kind::Refusal, "File '" + path + "' is " + reason, path,
                         reason};
}

} // namespace cartolux
