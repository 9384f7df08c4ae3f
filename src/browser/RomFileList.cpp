#include "browser/RomFileList.h"

#include "archive/ArchiveListing.h"
#include "browser/FolderReader.h"
#include "common/TextHelpers.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace cartolux {

namespace {

// The folder's own entry tells the type on most file systems; a link, or a file system that
// does not say, costs one status call to learn what the name stands for.
bool IsRegularFile(DIR* folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return entry.d_type == DT_REG;
    struct stat status {};
    return ::fstatat(::dirfd(folder), entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

struct ArchiveListing {
    std::optional<std::vector<ArchiveEntry>> entries;
    int error = 0;
};

// Each archive is opened to list its ROMs, many at once as the list's rows are read. An archive
// without ROMs gives no item, like a file that matches no pattern.
void AddArchiveItems(const std::string& folder, const std::vector<std::string>& archives,
                     std::vector<RomItem>& items) {
    FolderReader<ArchiveListing> reader(archives.size(), [folder, archives](std::size_t index) {
        ArchiveListing listing;
        listing.entries = ListRomEntries(folder + "/" + archives[index], listing.error);
        return listing;
    });
    for (const std::string& name : archives) {
        const std::optional<ArchiveListing> listing = reader.next();
        if (!listing->entries) {
            items.push_back(UnreadableArchiveItem(name, listing->error));
            continue;
        }
        for (const ArchiveEntry& entry : *listing->entries)
            items.push_back(ArchivedRomItem(name, entry, listing->entries->size()));
    }
}

std::vector<RomItem> RomItemsIn(const std::string& path, bool lookInside) {
    std::vector<RomItem> items;
    std::vector<std::string> archives;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
    if (!folder)
        return items;
    while (const dirent* entry = ::readdir(folder.get())) {
        // Matching first keeps any status call to the few names that can be ROMs.
        const bool rom = MatchesRomPattern(entry->d_name);
        const bool archive = !rom && lookInside && IsArchiveName(entry->d_name);
        if (!(rom || archive) || !IsRegularFile(folder.get(), *entry))
            continue;
        if (rom)
            items.push_back(LooseRomItem(entry->d_name));
        else
            archives.emplace_back(entry->d_name);
    }
    AddArchiveItems(path, archives, items);
    // Stable, so entries of one name keep the archive's order.
    std::ranges::stable_sort(items, NameComesBefore, &RomItem::winName);
    return items;
}

} // namespace

void RomFileList::setPath(const std::string& folder) {
    path_ = folder;
    refresh();
}

void RomFileList::refresh() {
    items_ = RomItemsIn(path_, archives_);
}

} // namespace cartolux
