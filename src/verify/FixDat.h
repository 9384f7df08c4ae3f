#pragma once

#include "dat/DatIndex.h"

#include <string>
#include <vector>

namespace cartolux {

// A Logiqx XML DAT of the entries: each under its game (name, description, cloneof and romof)
// with what its DAT gave the rom (name, size, crc, md5, sha1, sha256, status), the games in
// their DATs' order. Its header is named after the
// DATs, "<DAT name> (fixdat)".
[[nodiscard]] std::string FixDatText(const DatIndex& dats, const std::vector<DatEntry>& entries);

} // namespace cartolux
