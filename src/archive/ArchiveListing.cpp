#include "archive/ArchiveListing.h"

#include "archive/ArchiveHandle.h"
#include "common/RomPatterns.h"

#include <archive_entry.h>

namespace cartolux {

std::optional<std::vector<ArchiveEntry>> ListRomEntries(const std::string& path, int& error) {
    ArchiveHandle archive(path);
    std::vector<ArchiveEntry> entries;
    for (std::size_t index = 0; archive_entry* entry = archive.next(); ++index) {
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        const std::optional<std::string> name = EntryName(entry);
        if (!name || !MatchesRomPattern(*name))
            continue;
        entries.push_back({*name, EntrySize(entry), index});
    }
    if (archive.error() != 0) {
        error = archive.error();
        return std::nullopt;
    }
    return entries;
}

} // namespace cartolux
