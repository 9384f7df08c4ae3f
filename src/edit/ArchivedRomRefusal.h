#pragma once

#include "edit/FileChange.h"

#include <string>

namespace cartolux {

struct RomItem;

// Header writes change loose files only: "File 'PATH' is inside an archive; extract it first"
// for a ROM inside an archive, nothing for a loose one.
ChangeOutcome ArchivedRomRefusal(const std::string& romFolder, const RomItem& item);

} // namespace cartolux
