#pragma once

#include "dat/DatBytes.h"
#include "dat/DatLoad.h"

namespace cartolux {

// Reads the DATs of one text, telling the kind by its start: XML (Logiqx or software lists),
// SMDB, else clrmamepro. The text is read as UTF-8 (a byte-order mark left out); one that is
// not valid UTF-8 is read again from the start as Windows-1252, so every text a DAT gives is
// UTF-8. UTF-16 text is refused. A DAT is named by its header alone.
[[nodiscard]] DatLoad ReadDatText(DatBytes& bytes);

} // namespace cartolux
