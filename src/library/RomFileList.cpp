#include "library/RomFileList.h"

#include "archive/ArchiveHeaderCache.h"
#include "archive/ArchiveListing.h"
#include "common/FolderEntry.h"
#include "common/FolderReader.h"
#include "common/Subfolders.h"
#include "common/TextHelpers.h"
#include "library/RomListRow.h"
#include "patch/PatchBeside.h"
#include "patch/PatchFiles.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <unordered_set>

namespace cartolux {

namespace {

struct FolderItems {
    std::vector<RomItem> items;
    std::vector<std::string> subfolders;
    int error = 0;
};

// What one reading of a folder gives.
struct FolderReading {
    bool archives = true;
    FileChoice choice = FileChoice::RomPatterns;
    bool subfolders = false;
    bool links = true;
};

struct ArchiveListing {
    std::optional<std::vector<ArchiveEntry>> entries;
    int error = 0;
};

// Each archive is opened to list its ROMs, many at once as the list's rows are read. An archive
// without ROMs gives no item, like a file that matches no pattern.
void AddArchiveItems(const std::string& folder, const std::vector<std::string>& archives,
                     FileChoice choice, const std::shared_ptr<ArchiveHeaderCache>& cache,
                     std::vector<RomItem>& items) {
    FolderReader<ArchiveListing> reader(
        archives.size(), [folder, archives, choice, cache](std::size_t index) {
            ArchiveListing listing;
            const std::string path = folder + "/" + archives[index];
            // The list's rows read right after: their bytes are read in the same walk as the
            // names. Every file is only hashed later, each entry whole.
            const EntryStartRead rows =
                choice == FileChoice::RomPatterns ? EntryStartRead(ReadAsRowsDo) : nullptr;
            listing.entries = cache ? ListRomEntries(path, listing.error, *cache, rows, choice)
                                    : ListRomEntries(path, listing.error, choice);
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

// By keys made once per item, and moving each item once: a folder may hold 100,000 of them.
// Stable, so entries of one name keep the archive's order.
std::vector<RomItem> SortedByName(std::vector<RomItem> items) {
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keys.emplace_back(NameSortKey(items[i].winName), i);
    std::ranges::stable_sort(keys, {}, &std::pair<std::string, std::size_t>::first);
    std::vector<RomItem> sorted;
    sorted.reserve(items.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(items[key.second]));
    return sorted;
}

// Each loose ROM names the patch beside it that Run applies.
void MarkRunPatches(const std::unordered_set<std::string>& patches, std::vector<RomItem>& items) {
    if (patches.empty())
        return;
    for (RomItem& item : items) {
        if (item.entry || item.archiveError != 0)
            continue;
        for (const std::string& name : RunPatchNames(item.fileName)) {
            if (patches.contains(name)) {
                item.runPatch = name;
                break;
            }
        }
    }
}

FolderItems RomItemsIn(const std::string& path, const FolderReading& reading,
                       const std::function<std::shared_ptr<ArchiveHeaderCache>()>& cache) {
    FolderItems found;
    std::vector<std::string> archives;
    std::unordered_set<std::string> patches;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
    // Callers refuse a folder that cannot be opened before they list it; one that fails here
    // went away or broke since, and would pass for a folder without ROMs.
    if (!folder) {
        found.error = errno;
        return found;
    }
    // The names of a folder that can be read but not searched are no list of its files.
    if (::faccessat(::dirfd(folder.get()), ".", X_OK, AT_EACCESS) != 0) {
        found.error = errno;
        return found;
    }
    while (const dirent* entry = ::readdir(folder.get())) {
        if (reading.subfolders && IsWalkedSubfolder(folder.get(), *entry)) {
            found.subfolders.emplace_back(entry->d_name);
            continue;
        }
        // Matching first keeps any status call to the few names that can be ROMs.
        const bool archive = reading.archives && IsArchiveName(entry->d_name);
        const bool rom = !archive && IsChosenName(entry->d_name, reading.choice);
        const bool patch = !rom && !archive && PatchFormatByName(entry->d_name);
        int error = 0;
        const bool regular =
            (rom || archive || patch) && IsFileEntry(folder.get(), *entry, reading.links, error);
        // A patch that cannot be told apart is only not marked.
        if (found.error == 0 && !patch)
            found.error = error;
        if (!regular)
            continue;
        if (rom)
            found.items.push_back(LooseRomItem(entry->d_name));
        else if (archive)
            archives.emplace_back(entry->d_name);
        else
            patches.emplace(entry->d_name);
    }
    MarkRunPatches(patches, found.items);
    if (!archives.empty())
        AddArchiveItems(path, archives, reading.choice, cache ? cache() : nullptr, found.items);
    found.items = SortedByName(std::move(found.items));
    std::ranges::sort(found.subfolders, NameComesBefore);
    return found;
}

} // namespace

void RomFileList::setPath(const std::string& folder) {
    path_ = folder;
    refresh();
}

void RomFileList::setArchiveHeaders(std::shared_ptr<ArchiveHeaderCache> cache) {
    if (cache)
        archiveHeaders_ = [cache = std::move(cache)] {
            return cache;
        };
    else
        archiveHeaders_ = nullptr;
}

void RomFileList::refresh() {
    FolderItems found =
        RomItemsIn(path_, {archives_, choice_, namesSubfolders_, links_}, archiveHeaders_);
    items_ = std::make_shared<const std::vector<RomItem>>(std::move(found.items));
    subfolders_ = std::move(found.subfolders);
    error_ = found.error;
}

RomFileList ReadRomFileList(const std::string& folder, bool lookInsideArchives,
                            std::shared_ptr<ArchiveHeaderCache> archiveHeaders) {
    RomFileList list;
    list.setArchives(lookInsideArchives);
    list.setArchiveHeaders(std::move(archiveHeaders));
    list.setPath(folder);
    return list;
}

} // namespace cartolux
