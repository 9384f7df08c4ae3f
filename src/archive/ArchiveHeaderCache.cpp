/*
 * Remembers what was read of archives, in memory backed by an SQLite file. The first lookup in a
 * folder loads its rows into known_ and knownEntries_, which answer the later ones. What keep()
 * and keepEntries() hand in waits in pending lists until flush() moves it to the maps and writes
 * it. mutex_ guards the maps and the database, pendingMutex_ the waiting lists; where both are
 * held, mutex_ is taken first. After a lasting database failure the maps go on serving without the
 * file.
 */
#include "archive/ArchiveHeaderCache.h"

#include "archive/CachedBlobs.h"
#include "common/CacheDatabase.h"
#include "common/Folders.h"
#include "common/TextHelpers.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sqlite3.h>

namespace cartolux {

namespace {

// Raised whenever the table changes, so an older cache is made afresh.
constexpr int kSchemaVersion = 4;

// Enough that a large folder of archives is written in one transaction once it is read.
constexpr std::size_t kWriteEvery = 4096;

// Paths and names are blobs, which SQLite compares byte by byte, so the range queries need no
// collation and a name need not be valid text.
constexpr const char* kSchema =
    "DROP TABLE IF EXISTS entries;"
    "CREATE TABLE entries ("
    " path BLOB, entry_index INTEGER, size INTEGER,"
    " mtime_ns INTEGER, inode INTEGER, ctime_ns INTEGER, name BLOB, length INTEGER,"
    " windows BLOB, PRIMARY KEY (path, entry_index));"
    "DROP TABLE IF EXISTS listings;"
    "CREATE TABLE listings ("
    " path BLOB, chosen INTEGER, size INTEGER, mtime_ns INTEGER,"
    " inode INTEGER, ctime_ns INTEGER, entries BLOB, PRIMARY KEY (path, chosen));";

// Every entry of the archives of one folder (and of its subfolders, which the path's order
// puts between the two bounds).
constexpr const char* kFindFolder = "SELECT path, entry_index, size, mtime_ns, inode, ctime_ns,"
                                    " name, length, windows FROM entries"
                                    " WHERE path > ?1 AND path < ?2";

constexpr const char* kFindListings = "SELECT path, chosen, size, mtime_ns, inode, ctime_ns,"
                                      " entries FROM listings WHERE path > ?1 AND path < ?2";

constexpr const char* kStoreListing =
    "INSERT OR REPLACE INTO listings VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

// A listing's choice as the table keeps it.
constexpr int kRomPatternsListing = 0;
constexpr int kEveryFileListing = 1;

constexpr const char* kStore =
    "INSERT OR REPLACE INTO entries VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";

// The folder an absolute path lies in, ending in "/", as the rows below it are found.
std::string FolderKeyOf(const std::string& path) {
    std::string folder = FolderOf(path);
    AddTrailingSlash(folder);
    return folder;
}

// The first path after all those below the folder: its trailing "/" raised by one.
std::string PastFolder(std::string folder) {
    // "/roms/" becomes "/roms0", as '0' follows '/' in ASCII: "/roms/a.zip" and "/roms/sub/b.zip"
    // sort between the two, "/roms2/c.zip" after both. The folder must not be empty, since back()
    // needs a last character.
    folder.back() = static_cast<char>('/' + 1);
    return folder;
}

std::string BlobText(sqlite3_stmt* s, int column) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(s, column));
    // SQLite gives a null pointer for an empty blob as for NULL, so both read as an empty string.
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

// The numbers are kStore's placeholders, in the column order of the entries table, so a column
// added there moves them here too. Sizes and inodes go through SignedBits because SQLite's
// integers are signed 64-bit; the loads turn them back with UnsignedBits.
void BindEntry(sqlite3_stmt* s, const std::string& archivePath, std::size_t index,
               const FileKey& archive, const std::string& name, const CachedEntryBytes& bytes) {
    sqlite3_bind_blob64(s, 1, archivePath.data(), archivePath.size(), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, SignedBits(index));
    sqlite3_bind_int64(s, 3, SignedBits(archive.size));
    sqlite3_bind_int64(s, 4, archive.modifiedNs);
    sqlite3_bind_int64(s, 5, SignedBits(archive.inode));
    sqlite3_bind_int64(s, 6, archive.changedNs);
    sqlite3_bind_blob64(s, 7, name.data(), name.size(), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 8, SignedBits(bytes.length));
    const std::vector<std::uint8_t> packed = PackWindows(bytes.windows);
    // SQLITE_TRANSIENT has SQLite copy the bytes at once: packed is gone when this returns, before
    // the row is stored.
    sqlite3_bind_blob64(s, 9, packed.data(), packed.size(), SQLITE_TRANSIENT);
}

// The span points into the statement's own memory, which the next step makes invalid, so it has to
// be unpacked within the row's callback.
std::span<const std::uint8_t> BlobColumn(sqlite3_stmt* s, int column) {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, column));
    const int size = sqlite3_column_bytes(s, column);
    return data ? std::span(data, static_cast<std::size_t>(size)) : std::span<const std::uint8_t>();
}

// Hands each row `sql` finds between `folder` and the path past it to `take`: the SQLite code
// it failed with, SQLITE_OK once every row was read.
int ForEachRowBelow(sqlite3* db, const char* sql, const std::string& folder,
                    const std::function<void(sqlite3_stmt*)>& take) {
    const CacheStatement statement = PrepareCacheStatement(db, sql);
    if (!statement)
        return sqlite3_errcode(db);
    sqlite3_stmt* s = statement.get();
    const std::string past = PastFolder(folder);
    sqlite3_bind_blob64(s, 1, folder.data(), folder.size(), SQLITE_TRANSIENT);
    sqlite3_bind_blob64(s, 2, past.data(), past.size(), SQLITE_TRANSIENT);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s)) == SQLITE_ROW)
        take(s);
    return step == SQLITE_DONE ? SQLITE_OK : step;
}

} // namespace

std::optional<ArchiveFile> QueryArchiveFile(const std::string& path) {
    const std::optional<FileKey> key = QueryFileKey(path);
    if (!key)
        return std::nullopt;
    // An absolute path is kept as it stands; a relative one is joined to the working directory, as
    // rows are found by their absolute folder. Neither way resolves links or removes "..".
    if (!path.empty() && path.front() == '/')
        return ArchiveFile{path, *key};
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    if (failure)
        return std::nullopt;
    return ArchiveFile{absolute.string(), *key};
}

std::string ArchiveHeaderCacheFile() {
    return CacheFile("archive-headers.sqlite");
}

ArchiveHeaderCache::ArchiveHeaderCache(const std::string& file)
    : db_(OpenCacheDatabase(file, kSchema, kSchemaVersion)) {}

// Flushes first, since close() leaves no database to write to and the waiting entries would be
// lost.
ArchiveHeaderCache::~ArchiveHeaderCache() {
    flush();
    close();
}

bool ArchiveHeaderCache::enabled() const {
    const std::shared_lock lock(mutex_);
    return db_ != nullptr;
}

// What is known stays known: it was read from the archives or from a good database.
void ArchiveHeaderCache::close() {
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

// The caller holds mutex_ exclusively, as close() clears the db_ that enabled() reads under a
// shared lock.
void ArchiveHeaderCache::failed(int code) {
    // Busy is passed by; anything worse turns the cache off for this run.
    if (!IsPassingCacheFailure(code))
        close();
}

template <typename Look>
auto ArchiveHeaderCache::lookInFolderOf(const std::string& path, const Look& look) {
    {
        const std::shared_lock lock(mutex_);
        if (loadedFolders_.contains(FolderKeyOf(path)))
            return look();
    }
    // A shared lock cannot be raised to an exclusive one, so it is let go first. Another thread
    // may load the folder in between; knowFolderOf() then finds it in loadedFolders_ and does
    // nothing.
    const std::lock_guard lock(mutex_);
    knowFolderOf(path);
    return look();
}

std::optional<CachedEntryBytes> ArchiveHeaderCache::find(const ArchiveEntryKey& key) {
    return lookInFolderOf(key.archivePath, [&]() -> std::optional<CachedEntryBytes> {
        const auto found = known_.find({key.archivePath, key.index});
        // The place alone is not enough: once the archive has changed, another entry may stand at
        // the same index, so the file's key and the name must match too. A stale row stays until a
        // newer one for the same place replaces it.
        if (found == known_.end() || !(found->second.first == key.archive) ||
            found->second.second.name != key.name)
            return std::nullopt;
        return found->second.second.bytes;
    });
}

std::optional<std::vector<ArchiveEntry>> ArchiveHeaderCache::findEntries(const ArchiveFile& file,
                                                                         FileChoice choice) {
    return lookInFolderOf(file.absolutePath, [&]() -> std::optional<std::vector<ArchiveEntry>> {
        const auto found = knownEntries_.find({file.absolutePath, choice});
        if (found == knownEntries_.end() || !(found->second.first == file.key))
            return std::nullopt;
        // An empty list is a real answer, an archive with no chosen entries; nullopt is what says
        // that the archive has to be read.
        return found->second.second;
    });
}

// Kept entries wait beside the lookups' lock: taking it for each of them would hold up the
// lookups of every other thread.
void ArchiveHeaderCache::keepEntries(const ArchiveFile& file, std::vector<ArchiveEntry> entries,
                                     FileChoice choice) {
    bool full = false;
    {
        const std::lock_guard lock(pendingMutex_);
        pendingEntries_.push_back({file, choice, std::move(entries)});
        full = pendingEntries_.size() >= kWriteEvery;
    }
    // Called once pendingMutex_ is let go, as flush() takes it again and one thread cannot take a
    // std::mutex twice.
    if (full)
        flush();
}

void ArchiveHeaderCache::keepFoundNow(
    std::vector<std::pair<ArchiveEntryKey, CachedEntryBytes>> read) {
    if (read.empty())
        return;
    {
        const std::lock_guard lock(mutex_);
        // The entries must share one folder, as only the first one's is loaded. That comes before
        // they are stored, since a load of it afterwards would put the file's rows over the new
        // ones.
        knowFolderOf(read.front().first.archivePath);
        for (const auto& [key, bytes] : read)
            known_[{key.archivePath, key.index}] = {key.archive, {key.name, bytes}};
    }
    bool full = false;
    {
        const std::lock_guard lock(pendingMutex_);
        std::move(read.begin(), read.end(), std::back_inserter(pending_));
        full = pending_.size() >= kWriteEvery;
    }
    if (full)
        flush();
}

void ArchiveHeaderCache::knowFolderOf(const std::string& path) {
    const std::string folder = FolderKeyOf(path);
    // The folder is marked before it is loaded, so one whose load fails is not queried again at
    // every lookup; its missing rows count as not found.
    if (folder.empty() || !loadedFolders_.insert(folder).second)
        return;
    loadFolder(folder);
    loadEntries(folder);
}

void ArchiveHeaderCache::loadEntries(const std::string& folder) {
    if (!db_)
        return;
    const int code = ForEachRowBelow(db_, kFindListings, folder, [this](sqlite3_stmt* s) {
        // A blob that does not unpack is passed over as if it had no row, so the archive is listed
        // afresh.
        std::optional<std::vector<ArchiveEntry>> entries = UnpackEntries(BlobColumn(s, 6));
        if (!entries)
            return;
        const FileChoice choice = sqlite3_column_int(s, 1) == kEveryFileListing
                                      ? FileChoice::EveryFile
                                      : FileChoice::RomPatterns;
        const FileKey archive{UnsignedBits(sqlite3_column_int64(s, 2)), sqlite3_column_int64(s, 3),
                              UnsignedBits(sqlite3_column_int64(s, 4)), sqlite3_column_int64(s, 5)};
        knownEntries_[{BlobText(s, 0), choice}] = {archive, std::move(*entries)};
    });
    if (code != SQLITE_OK)
        failed(code);
}

// One query for the whole folder: the list asks for its archives one after another, from
// many threads, and one lookup each would hold them up in turn.
void ArchiveHeaderCache::loadFolder(const std::string& folder) {
    if (!db_)
        return;
    const int code = ForEachRowBelow(db_, kFindFolder, folder, [this](sqlite3_stmt* s) {
        std::optional<std::vector<ByteWindow>> windows = UnpackWindows(BlobColumn(s, 8));
        if (!windows)
            return;
        const FileKey archive{UnsignedBits(sqlite3_column_int64(s, 2)), sqlite3_column_int64(s, 3),
                              UnsignedBits(sqlite3_column_int64(s, 4)), sqlite3_column_int64(s, 5)};
        known_[{BlobText(s, 0), static_cast<std::size_t>(sqlite3_column_int64(s, 1))}] = {
            archive,
            {BlobText(s, 6), {UnsignedBits(sqlite3_column_int64(s, 7)), std::move(*windows)}}};
    });
    // A lasting failure closes the database here, and loadEntries(), called next, then returns at
    // its first check.
    if (code != SQLITE_OK)
        failed(code);
}

void ArchiveHeaderCache::keep(ArchiveEntryKey key, CachedEntryBytes bytes) {
    bool full = false;
    {
        const std::lock_guard lock(pendingMutex_);
        pending_.emplace_back(std::move(key), std::move(bytes));
        full = pending_.size() >= kWriteEvery;
    }
    if (full)
        flush();
}

void ArchiveHeaderCache::flush() {
    const std::lock_guard lock(mutex_);
    Pending pending;
    {
        // The lists are swapped out under pendingMutex_ in a moment, so other threads can go on
        // keeping entries while SQLite writes. mutex_ stays held throughout, so lookups wait until
        // the write is done.
        const std::lock_guard waiting(pendingMutex_);
        pending.entries.swap(pending_);
        pending.listings.swap(pendingEntries_);
    }
    pending.known.swap(unwritten_);
    // The maps are filled even without a database, so what was kept in this run is still found. A
    // later entry for the same place replaces an earlier one.
    for (const auto& [key, bytes] : pending.entries)
        known_[{key.archivePath, key.index}] = {key.archive, {key.name, bytes}};
    for (const Listing& listing : pending.listings)
        knownEntries_[{listing.file.absolutePath, listing.choice}] = {listing.file.key,
                                                                      listing.entries};
    if (db_ && (!pending.entries.empty() || !pending.listings.empty() || !pending.known.empty()))
        write(pending);
}

void ArchiveHeaderCache::write(const Pending& pending) {
    // Each group of rows is stored only if the one before gave SQLITE_OK. Rows of a failed write
    // are not tried again in this run, as flush() has already taken them off the lists, but the
    // maps still hold them.
    const int code = InCacheTransaction(db_, [&] {
        int stored = StoreCacheRows(
            db_, kStore, pending.entries.size(), [&](sqlite3_stmt* s, std::size_t row) {
                const auto& [key, bytes] = pending.entries[row];
                BindEntry(s, key.archivePath, key.index, key.archive, key.name, bytes);
            });
        if (stored == SQLITE_OK)
            stored = StoreCacheRows(db_, kStore, pending.known.size(),
                                    [&](sqlite3_stmt* s, std::size_t row) {
                                        const auto& [place, known] = *pending.known[row];
                                        BindEntry(s, place.first, place.second, known.first,
                                                  known.second.name, known.second.bytes);
                                    });
        if (stored != SQLITE_OK)
            return stored;
        return StoreCacheRows(
            db_, kStoreListing, pending.listings.size(), [&](sqlite3_stmt* s, std::size_t row) {
                const auto& [file, choice, entries] = pending.listings[row];
                sqlite3_bind_blob64(s, 1, file.absolutePath.data(), file.absolutePath.size(),
                                    SQLITE_TRANSIENT);
                sqlite3_bind_int(s, 2,
                                 choice == FileChoice::EveryFile ? kEveryFileListing
                                                                 : kRomPatternsListing);
                sqlite3_bind_int64(s, 3, SignedBits(file.key.size));
                sqlite3_bind_int64(s, 4, file.key.modifiedNs);
                sqlite3_bind_int64(s, 5, SignedBits(file.key.inode));
                sqlite3_bind_int64(s, 6, file.key.changedNs);
                const std::vector<std::uint8_t> packed = PackEntries(entries);
                sqlite3_bind_blob64(s, 7, packed.data(), packed.size(), SQLITE_TRANSIENT);
            });
    });
    if (code != SQLITE_OK)
        failed(code);
}

} // namespace cartolux
