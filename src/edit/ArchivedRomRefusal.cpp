#include "edit/ArchivedRomRefusal.h"

#include "library/RomItem.h"

namespace cartolux {

ChangeOutcome ArchivedRomRefusal(const std::string& romFolder, const RomItem& item) {
    if (!item.entry)
        return std::nullopt;
    return ChangeProblem{ChangeProblem::Kind::Refusal,
                         "File '" + ItemPath(romFolder, item) +
                             "' is inside an archive; extract it first"};
}

} // namespace cartolux
