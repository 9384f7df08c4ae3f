#pragma once

#include "dat/DatIndex.h"
#include "verify/DumpCheck.h"

#include <vector>

namespace cartolux {

// Every entry of the DATs the checked dump is, in the order of the DATs and their games.
[[nodiscard]] std::vector<DatEntry> DatMatchesOf(const DatIndex& dats, const DumpCheck& check);

} // namespace cartolux
