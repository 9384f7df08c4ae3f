#pragma once

#include "archive/ArchiveEntry.h"
#include "verify/DumpCheck.h"

#include <optional>
#include <string>

namespace cartolux {

// CheckDumpFile for an entry of an archive: the header place from its first bytes, then one
// streamed pass for the hashes and the checksum. The key is the archive file's. A stream that
// does not give the size the entry claims, or a zip entry whose stored CRC32 does not fit its
// data, fails with EBADMSG: the archive is damaged.
std::optional<DumpCheck> CheckArchivedDump(const std::string& archivePath,
                                           const ArchiveEntry& entry, int* error = nullptr);

} // namespace cartolux
