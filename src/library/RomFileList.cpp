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

// Where an archived item stands among the names found: nowhere.
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

struct FolderItems {
    std::vector<RomItem> items;
    std::vector<std::string> subfolders;
    std::vector<std::size_t> foundPlaces; // of each item, when the names were told
    int error = 0;
};

// What one reading of a folder gives.
struct FolderReading {
    bool archives = true;
    FileChoice choice = FileChoice::RomPatterns;
    bool subfolders = false;
    bool archiveRowsRead = true;
    bool links = true;
};

// The names of the folder that matter to the list, in the order the folder gives them.
struct FolderNames {
    std::vector<std::string> roms;
    std::vector<std::string> archives;
    std::unordered_set<std::string> patches;
    std::vector<std::string> subfolders;
    int error = 0;
};

FolderNames NamesIn(const std::string& path, const FolderReading& reading,
                    const RomFileList::FoundRom& found) {
    FolderNames names;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
    // Callers refuse a folder that cannot be opened before they list it; one that fails here
    // went away or broke since, and would pass for a folder without ROMs.
    if (!folder) {
        names.error = errno;
        return names;
    }
    // The names of a folder that can be read but not searched are no list of its files.
    if (::faccessat(::dirfd(folder.get()), ".", X_OK, AT_EACCESS) != 0) {
        names.error = errno;
        return names;
    }
    while (const dirent* entry = ::readdir(folder.get())) {
        if (reading.subfolders && IsWalkedSubfolder(folder.get(), *entry)) {
            names.subfolders.emplace_back(entry->d_name);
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
        if (names.error == 0 && !patch)
            names.error = error;
        if (!regular)
            continue;
        if (rom) {
            names.roms.emplace_back(entry->d_name);
            if (found)
                found(names.roms.back());
        } else if (archive)
            names.archives.emplace_back(entry->d_name);
        else
            names.patches.emplace(entry->d_name);
    }
    return names;
}

struct ArchiveListing {
    std::optional<std::vector<ArchiveEntry>> entries;
    int error = 0;
};

// Each archive is opened to list its ROMs, many at once as the list's rows are read. An archive
// without ROMs gives no item, like a file that matches no pattern.
std::vector<RomItem> ArchiveItems(const std::string& folder,
                                  const std::vector<std::string>& archives,
                                  const FolderReading& reading,
                                  const std::shared_ptr<ArchiveHeaderCache>& cache) {
    std::vector<RomItem> items;
    // The list's rows read right after: their bytes are read in the same walk as the names.
    // A verification, and every file, are only hashed later, each entry whole.
    const bool rows = reading.archiveRowsRead && reading.choice == FileChoice::RomPatterns;
    const EntryStartRead startRead = rows ? EntryStartRead(ReadAsRowsDo) : EntryStartRead();
    FolderReader<ArchiveListing> reader(
        archives.size(),
        [folder, archives, cache, startRead, choice = reading.choice](std::size_t index) {
            ArchiveListing listing;
            const std::string path = folder + "/" + archives[index];
            listing.entries = cache ? ListRomEntries(path, listing.error, *cache, startRead, choice)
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
    return items;
}

// The loose ROMs and the archived ones in one list by keys made once per item, each item made
// or moved once: a folder may hold 100,000 of them. The keys lie end to end in one block.
// Stable, so entries of one name keep the archive's order. Each item's place among the loose
// names goes to `places`, when asked for.
std::vector<RomItem> SortedByName(std::vector<std::string> roms, std::vector<RomItem> archived,
                                  std::vector<std::size_t>* places) {
    const std::size_t count = roms.size() + archived.size();
    const auto winName = [&](std::size_t i) -> const std::string& {
        return i < roms.size() ? roms[i] : archived[i - roms.size()].winName;
    };
    std::string keyBytes;
    std::vector<std::pair<std::size_t, std::size_t>> keyPlaces; // start and length
    keyPlaces.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t start = keyBytes.size();
        AppendNameSortKey(keyBytes, winName(i));
        keyPlaces.emplace_back(start, keyBytes.size() - start);
    }
    std::vector<std::pair<std::string_view, std::size_t>> keys;
    keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        keys.emplace_back(
            std::string_view(keyBytes).substr(keyPlaces[i].first, keyPlaces[i].second), i);
    std::ranges::stable_sort(keys, {}, &std::pair<std::string_view, std::size_t>::first);
    std::vector<RomItem> sorted;
    sorted.reserve(count);
    if (places)
        places->reserve(count);
    for (const auto& key : keys) {
        const bool loose = key.second < roms.size();
        if (loose)
            sorted.push_back(LooseRomItem(std::move(roms[key.second])));
        else
            sorted.push_back(std::move(archived[key.second - roms.size()]));
        if (places)
            places->push_back(loose ? key.second : kNotFound);
    }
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
                       const std::function<std::shared_ptr<ArchiveHeaderCache>()>& cache,
                       const RomFileList::FoundRom& foundRom) {
    FolderNames names = NamesIn(path, reading, foundRom);
    std::vector<RomItem> archived;
    if (!names.archives.empty())
        archived = ArchiveItems(path, names.archives, reading, cache ? cache() : nullptr);
    FolderItems found;
    found.items = SortedByName(std::move(names.roms), std::move(archived),
                               foundRom ? &found.foundPlaces : nullptr);
    found.error = names.error;
    found.subfolders = std::move(names.subfolders);
    std::ranges::sort(found.subfolders, NameComesBefore);
    MarkRunPatches(names.patches, found.items);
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
        RomItemsIn(path_, {archives_, choice_, namesSubfolders_, archiveRowsRead_, links_},
                   archiveHeaders_, foundRoms_);
    items_ = std::make_shared<const std::vector<RomItem>>(std::move(found.items));
    subfolders_ = std::move(found.subfolders);
    foundPlaces_ =
        foundRoms_ ? std::make_shared<const std::vector<std::size_t>>(std::move(found.foundPlaces))
                   : nullptr;
    error_ = found.error;
}

std::optional<std::size_t> RomFileList::foundPlace(std::size_t index) const {
    if (!foundPlaces_ || index >= foundPlaces_->size() || (*foundPlaces_)[index] == kNotFound)
        return std::nullopt;
    return (*foundPlaces_)[index];
}

RomFileList ReadRomFileList(const std::string& folder, bool lookInsideArchives,
                            std::shared_ptr<ArchiveHeaderCache> archiveHeaders,
                            RomFileList::FoundRom found) {
    RomFileList list;
    list.setArchives(lookInsideArchives);
    list.setArchiveHeaders(std::move(archiveHeaders));
    list.setFoundRoms(std::move(found));
    list.setPath(folder);
    // What the names were told to belongs to this reading, not to the list's next one.
    list.setFoundRoms({});
    return list;
}

} // namespace cartolux
