#pragma once

#include "archive/ArchiveEntry.h"
#include "verify/DumpCheck.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace cartolux {

class ArchiveHandles;

// The key an archive entry is known by: its archive's times and inode, so that any change to
// the archive reads it again, and its own uncompressed size.
[[nodiscard]] FileKey EntryKey(const FileKey& archive, const ArchiveEntry& entry);

// CheckDumpFile for an entry of an archive: the header place from its first bytes, then one
// streamed pass for the hashes and the checksum that goes on from those bytes, so the entry
// is decompressed once. A stream that does not give the size the entry claims, or a zip entry
// whose stored CRC32 does not fit its data, fails with EBADMSG: the archive is damaged. An
// entry claiming more than any cartridge holds fails with EFBIG.
[[nodiscard]] std::optional<DumpCheck> CheckArchivedDump(const std::string& archivePath,
                                                         const ArchiveEntry& entry, int& error);

struct ArchivedDumpOutcome {
    std::optional<DumpCheck> check;
    int error = 0; // ECANCELED for an entry a cancel left unread
};

// The same for many entries of one archive, given in any order, in one walk over the archive
// in the order they stand in it: a thousand entries cost one pass, not a walk each. An entry
// that fails fails alone, as it would by itself. The outcomes are in the order of `entries`.
[[nodiscard]] std::vector<ArchivedDumpOutcome>
CheckArchivedDumps(const std::string& archivePath, const std::vector<ArchiveEntry>& entries,
                   const std::atomic<bool>* cancel = nullptr);

// The same with a handle of `handles`, opened for streams: several threads check runs of the
// entries of one zip at once, each walking on to its own, with the outcomes each entry has by
// itself.
[[nodiscard]] std::vector<ArchivedDumpOutcome>
CheckArchivedDumps(ArchiveHandles& handles, const std::vector<ArchiveEntry>& entries,
                   const std::atomic<bool>* cancel = nullptr);

} // namespace cartolux
