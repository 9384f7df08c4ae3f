#pragma once

#include "verify/DatIndex.h"
#include "verify/VerifyFiles.h"

#include <string>
#include <vector>

namespace cartolux::rom {

// Every dump to check, a folder giving its ROMs in the list's order and an archive those inside
// it (unless `archives` is off); false, each named on standard error, when a folder or an
// archive could not be read, or not whole.
[[nodiscard]] bool ExpandPaths(const std::vector<std::string>& paths, bool archives,
                               std::vector<VerifyTarget>& targets);

// Why a dump could not be verified; an archive whose data does not fit its CRC32 or its sizes
// says so in plain words.
[[nodiscard]] std::string VerifyErrorText(int error);

// The DAT files in `dats`; false when one cannot be used, named on standard error as
// "FILE: reason".
[[nodiscard]] bool LoadDats(const std::vector<std::string>& paths, DatIndex& dats);

} // namespace cartolux::rom
