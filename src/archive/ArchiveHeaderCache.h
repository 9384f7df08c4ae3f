#pragma once

#include "archive/ArchiveEntry.h"
#include "archive/CachedBlobs.h"
#include "common/FileKey.h"
#include "common/RomPatterns.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace cartolux {

// An archive file as the cache knows it.
struct ArchiveFile {
    std::string absolutePath;
    FileKey key;
};

// Nothing when the file cannot be asked or is no regular file.
[[nodiscard]] std::optional<ArchiveFile> QueryArchiveFile(const std::string& path);

// An entry as the cache knows it: any change to its archive file means it is read afresh.
struct ArchiveEntryKey {
    std::string archivePath; // absolute
    FileKey archive;
    std::size_t index = 0;
    std::string name;
};

// $XDG_CACHE_HOME/cartolux/archive-headers.sqlite, beside the verification cache.
[[nodiscard]] std::string ArchiveHeaderCacheFile();

// What was read of archived entries' headers, and which ROM entries each archive holds, so
// listing an unchanged folder of archives opens none of them. New entries wait in memory and are
// written in one transaction by flush(), or once many wait, and are found from then on. Like the
// verification cache it only ever saves work: a broken file is made afresh, a locked or unusable
// one is passed by. Safe to share between threads.
class ArchiveHeaderCache final {
public:
    explicit ArchiveHeaderCache(const std::string& file = ArchiveHeaderCacheFile());
    ~ArchiveHeaderCache();
    ArchiveHeaderCache(const ArchiveHeaderCache&) = delete;
    ArchiveHeaderCache& operator=(const ArchiveHeaderCache&) = delete;

    [[nodiscard]] bool enabled() const;

    [[nodiscard]] std::optional<CachedEntryBytes> find(const ArchiveEntryKey& key);
    void keep(ArchiveEntryKey key, CachedEntryBytes bytes);
    // The archive's ROM entries (or its every entry, by `choice`), as ListRomEntries gave them.
    [[nodiscard]] std::optional<std::vector<ArchiveEntry>>
    findEntries(const ArchiveFile& file, FileChoice choice = FileChoice::RomPatterns);
    void keepEntries(const ArchiveFile& file, std::vector<ArchiveEntry> entries,
                     FileChoice choice = FileChoice::RomPatterns);
    // Entries' bytes found at once, not only after the next flush: those a listing read of
    // every ROM entry, which the list asks for right after.
    void keepFoundNow(std::vector<std::pair<ArchiveEntryKey, CachedEntryBytes>> read);
    void flush();

private:
    // Runs `look` with the folder of `path` known, under a shared lock where it already is:
    // the list's threads look up their archives all at once.
    template <typename Look> auto lookInFolderOf(const std::string& path, const Look& look);
    void knowFolderOf(const std::string& path);
    void loadFolder(const std::string& folder);
    void loadEntries(const std::string& folder);
    // What the file holds of the folders asked for, and what was kept since.
    struct Known {
        std::string name;
        CachedEntryBytes bytes;
    };
    using KnownEntries = std::map<std::pair<std::string, std::size_t>, std::pair<FileKey, Known>>;
    struct Listing {
        ArchiveFile file;
        FileChoice choice;
        std::vector<ArchiveEntry> entries;
    };
    struct Pending {
        std::vector<std::pair<ArchiveEntryKey, CachedEntryBytes>> entries;
        std::vector<Listing> listings;
        std::vector<KnownEntries::const_iterator> known;
    };
    void write(const Pending& pending);
    void close();
    void failed(int code);

    mutable std::shared_mutex mutex_;
    sqlite3* db_ = nullptr;
    KnownEntries known_;
    // Kept found at once, not yet in the file: they are held once, in known_.
    std::vector<KnownEntries::const_iterator> unwritten_;
    std::map<std::pair<std::string, FileChoice>, std::pair<FileKey, std::vector<ArchiveEntry>>>
        knownEntries_;
    std::set<std::string> loadedFolders_;
    // Kept since the last flush: found only from then on, as each is read once in a list.
    std::mutex pendingMutex_;
    std::vector<std::pair<ArchiveEntryKey, CachedEntryBytes>> pending_;
    std::vector<Listing> pendingEntries_;
};

} // namespace cartolux
