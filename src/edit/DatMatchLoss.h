#pragma once

#include "edit/ChangedFile.h"

#include <optional>
#include <string>

namespace cartolux {

class DatIndex;

// "'GAME' in DAT NAME: after this change the file will no longer match it", when the file
// matches an entry of the DATs now and would not once changed; nothing otherwise.
[[nodiscard]] std::optional<std::string> LostDatMatch(const DatIndex& dats,
                                                      const PlannedChange& change);

} // namespace cartolux
