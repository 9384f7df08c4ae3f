#pragma once

#include "dat/DatIndex.h"
#include "verify/DumpCheck.h"

#include <vector>

namespace cartolux {

// Every entry of the DATs the checked dump is, in the order of the DATs and their games.
[[nodiscard]] std::vector<DatEntry> DatMatchesOf(const DatIndex& dats, const DumpCheck& check);
// The same as the index's entry numbers, into `numbers`.
void DatMatchNumbersOf(const DatIndex& dats, const DumpCheck& check,
                       std::vector<std::size_t>& numbers);

} // namespace cartolux
