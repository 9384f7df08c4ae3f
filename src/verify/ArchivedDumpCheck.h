#pragma once

#include "archive/ArchiveEntry.h"
#include "verify/DumpCheck.h"

#include <optional>
#include <string>

namespace cartolux {

// The key an archive entry is known by: its archive's time and inode, so that any change to the
// archive reads it again, and its own uncompressed size.
[[nodiscard]] FileKey EntryKey(const FileKey& archive, const ArchiveEntry& entry);

// CheckDumpFile for an entry of an archive: the header place from its first bytes, then one
// streamed pass for the hashes and the checksum. A stream that does not give the size the entry
// claims, or a zip entry whose stored CRC32 does not fit its data, fails with EBADMSG: the
// archive is damaged. An entry claiming more than any cartridge holds fails with EFBIG.
[[nodiscard]] std::optional<DumpCheck> CheckArchivedDump(const std::string& archivePath,
                                                         const ArchiveEntry& entry, int& error);

} // namespace cartolux
