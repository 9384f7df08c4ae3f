#pragma once

#include "listing/ListingWriter.h"

#include <optional>
#include <string>

namespace cartolux {

// The listing's rows for spreadsheets and scripts: the fields of the text listing's rows (only
// name and title for the "Only Name" form), each followed by the file's full name.
//
// CSV: a header line of the column words and "Full name", then one line per file, a field with
// a comma, a quote or a line break in double quotes (a quote inside doubled), CR LF line ends.
// JSON: JSON Lines, one object per file and line, keyed file_name, title, type, rom_size,
// sram_size, video, licensee, version (or file_name and title alone) and path, in UTF-8; bytes
// of a name that are no UTF-8 become U+FFFD, as JSON text cannot carry them.
[[nodiscard]] std::optional<std::string> ListingDataText(ListingFormat format, ListingForm form,
                                                         const ListingFolder& folder,
                                                         ListingFailure& failure,
                                                         const ListingProgress& progress);

} // namespace cartolux
