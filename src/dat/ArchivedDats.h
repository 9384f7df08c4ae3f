#pragma once

#include "dat/DatLoad.h"

#include <string>

namespace cartolux {

// Whether a file's first bytes are those of a zip or a 7z archive.
[[nodiscard]] bool IsArchiveStart(std::string_view start);

// The DATs inside a zip or 7z archive, as DAT sites hand them out: each entry that reads as a
// DAT is one, named by its header or else its own name, its path the archive's, "/" and the
// entry's name. An entry named *.dat or *.xml that is no DAT refuses the archive ("Set.dat:
// line 3: unclosed quote"); another entry that is none (a text beside the DAT) is passed by. An
// archive that holds no DAT is refused, with the reason of the first entry that began as one
// when there is such; so is one that cannot be read or holds an entry too large for a DAT.
[[nodiscard]] DatLoad LoadArchivedDats(const std::string& path);

} // namespace cartolux
