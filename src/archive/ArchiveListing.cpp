#include "archive/ArchiveListing.h"

#include "archive/ArchiveHandle.h"
#include "archive/ArchiveHeaderCache.h"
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

std::optional<std::vector<ArchiveEntry>> ListRomEntries(const std::string& path, int& error,
                                                        ArchiveHeaderCache& cache) {
    const std::optional<ArchiveFile> file = QueryArchiveFile(path);
    if (file)
        if (std::optional<std::vector<ArchiveEntry>> known = cache.findEntries(*file))
            return known;
    std::optional<std::vector<ArchiveEntry>> entries = ListRomEntries(path, error);
    if (file && entries)
        cache.keepEntries(*file, *entries);
    return entries;
}

} // namespace cartolux
