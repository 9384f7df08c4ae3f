#pragma once

#include "listing/ListingWriter.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace cartolux {

class RomFileList;

// Reads `list` at `folder` (with its archive settings as set) while the loose ROMs' listing rows
// are read as the folder's reading finds them, so the listing's readers start long before the
// folder is read whole and sorted. Gives what the ListingFolder's earlyRow takes them from.
[[nodiscard]] std::function<std::optional<ListingRowReading>(std::size_t index)>
ReadWithEarlyRows(RomFileList& list, const std::string& folder);

} // namespace cartolux
