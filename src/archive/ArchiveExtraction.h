#pragma once

#include <cstddef>
#include <string>

namespace cartolux {

struct ArchiveEntry;

// Writes the entry's data to a new file `target`, never over an existing one (EEXIST). The data
// goes to a hidden temporary file beside the target that is linked into place only once complete
// and synced, so a damaged entry or a full disk leaves nothing behind. 0 on success, else the
// errno.
[[nodiscard]] int ExtractArchiveEntry(const std::string& archivePath, const ArchiveEntry& entry,
                                      const std::string& target);

// A file name for the extracted entry: its last path part, so a name such as "../x.smc" or
// "/etc/x.smc" only ever suggests "x.smc"; "rom" when nothing usable is left.
std::string ExtractedFileName(const std::string& entryName);

} // namespace cartolux
