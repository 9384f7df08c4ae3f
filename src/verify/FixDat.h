#pragma once

#include "dat/DatIndex.h"

#include <string>
#include <vector>

namespace cartolux {

// A Logiqx XML DAT of the entries: each under its game (name and description) with every
// attribute its DAT gave the rom, the games in their DATs' order. Its header is named after the
// DATs, "<DAT name> (fixdat)".
[[nodiscard]] std::string FixDatText(const DatIndex& dats, const std::vector<DatEntry>& entries);

} // namespace cartolux
