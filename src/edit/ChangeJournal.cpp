/*
 * Keeps a bounded history of file changes in an SQLite database, so that the latest change to a
 * file can be looked up and taken back. Opening checks whose database the file is, then uses,
 * upgrades, creates or refuses it. When that fails, db_ is null and problem_ says why, and the
 * other methods return an empty result, false or 0. Entries are found by device, inode and length
 * rather than by path, and a higher id means a later change.
 */
#include "edit/ChangeJournal.h"

#include "common/CacheDatabase.h"
#include "common/ConfigDirectory.h"

#include <sqlite3.h>

namespace cartolux {

namespace {

// "CXJL": what marks the file as this program's journal.
constexpr int kApplicationId = 0x43584A4C;
// Version 1 lacks the renamed_from column; open() adds it.
constexpr int kSchemaVersion = 2;
// The window and the command line may write at the same moment; a change waits its turn.
constexpr int kBusyTimeoutMs = 5000;

// AUTOINCREMENT never hands out an id twice, even after the newest row is deleted, so id order
// stays the order of recording. The index serves the lookup in last(), including its sort by id.
constexpr const char* kSchema =
    "CREATE TABLE changes (id INTEGER PRIMARY KEY AUTOINCREMENT, device INTEGER NOT NULL, "
    "inode INTEGER NOT NULL, length INTEGER NOT NULL, path BLOB NOT NULL, "
    "offset INTEGER NOT NULL, before BLOB NOT NULL, after BLOB NOT NULL, "
    "sha1 TEXT NOT NULL, renamed_from BLOB);"
    "CREATE INDEX changes_of_file ON changes (device, inode, length, id);";

// SQLite returns a null pointer and a length of 0 for NULL as well as for an empty blob, so both
// become an empty vector. That is how a missing renamed_from reads as an empty name.
std::vector<std::uint8_t> BlobOf(sqlite3_stmt* statement, int column) {
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
    return {bytes, bytes + sqlite3_column_bytes(statement, column)};
}

std::string TextOf(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? text : "";
}

// Binding a null pointer would store NULL, which the NOT NULL columns refuse, and an empty
// vector's data() may be null. SQLITE_TRANSIENT makes SQLite copy the bytes before the call
// returns.
void BindBlob(sqlite3_stmt* statement, int parameter, const void* bytes, std::size_t size) {
    // A zero-length blob is still a blob, never NULL.
    sqlite3_bind_blob64(statement, parameter, size ? bytes : "", size, SQLITE_TRANSIENT);
}

// Meant for statements that return no rows: SQLITE_DONE becomes SQLITE_OK, while a row would come
// back as SQLITE_ROW and count as a failure.
int Step(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
    const CacheStatement statement = PrepareCacheStatement(db, sql);
    if (!statement)
        return sqlite3_errcode(db);
    bind(statement.get());
    const int step = sqlite3_step(statement.get());
    return step == SQLITE_DONE ? SQLITE_OK : step;
}

} // namespace

// The name is appended without a separator, so DataDirectory() has to end in a slash. An empty
// result makes the constructor report that there is no home folder.
std::string ChangeJournalFile() {
    const std::string folder = DataDirectory();
    return folder.empty() ? "" : folder + "changes.sqlite";
}

ChangeJournal::ChangeJournal(const std::string& file)
    : file_(file) {
    if (file.empty())
        problem_ = "there is no home folder to keep the change journal in";
    else
        open(file);
}

ChangeJournal::~ChangeJournal() {
    sqlite3_close(db_);
}

// The reason arrives as a string of its own because text from sqlite3_errmsg() does not outlive
// the connection closed here. Setting db_ to null turns the later calls into early returns and the
// destructor's close into a no-op.
void ChangeJournal::fail(const std::string& reason) {
    problem_ = "the change journal " + file_ + " cannot be used: " + reason;
    sqlite3_close(db_);
    db_ = nullptr;
}

void ChangeJournal::open(const std::string& file) {
    MakeFolderOf(file);
    // A link where the journal should be could make us write into any file of the user's.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;
    // SQLite usually hands back a connection even when opening fails, which carries the message
    // and still has to be closed; it is null only when memory ran out.
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK)
        return fail(db_ ? sqlite3_errmsg(db_) : "out of memory");
    // Set before the first query, so that a lock held by another process is already waited for
    // there.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    int id = 0;
    int version = 0;
    int objects = 0;
    if (QueryCacheInteger(db_, "PRAGMA application_id", &id) != SQLITE_OK ||
        QueryCacheInteger(db_, "PRAGMA user_version", &version) != SQLITE_OK ||
        QueryCacheInteger(db_, "SELECT count(*) FROM sqlite_schema", &objects) != SQLITE_OK)
        return fail(sqlite3_errmsg(db_));
    if (id == kApplicationId && version == kSchemaVersion)
        return;
    // The first journals knew no renames; what they hold stays.
    if (id == kApplicationId && version == 1) {
        // The column and the version number change in one transaction; a version left at 1 beside
        // the new column would make the next upgrade fail on a duplicate column.
        const std::string upgrade = "ALTER TABLE changes ADD COLUMN renamed_from BLOB;"
                                    "PRAGMA user_version = " +
                                    std::to_string(kSchemaVersion) + ";";
        if (InCacheTransaction(db_, [this, &upgrade] {
                return sqlite3_exec(db_, upgrade.c_str(), nullptr, nullptr, nullptr);
            }) != SQLITE_OK)
            fail(sqlite3_errmsg(db_));
        return;
    }
    // Only an empty file is made into a journal: anything else may be what someone keeps.
    if (id == kApplicationId)
        return fail("it was written by another version of Cartolux");
    // A newly created file has application id 0 and no schema objects; an id of 0 with even one
    // table is refused.
    if (id != 0 || objects != 0)
        return fail("it is a database of another program");
    const std::string script = std::string(kSchema) +
                               "PRAGMA application_id = " + std::to_string(kApplicationId) +
                               "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
    if (InCacheTransaction(db_, [this, &script] {
            return sqlite3_exec(db_, script.c_str(), nullptr, nullptr, nullptr);
        }) != SQLITE_OK)
        fail(sqlite3_errmsg(db_));
}

// The insert and the trimming share a transaction, so a failure in either keeps neither. Such a
// failure sets problem_ but leaves the database open, and a later change can still be recorded.
std::optional<std::int64_t> ChangeJournal::record(const RecordedChange& change) {
    if (!db_)
        return std::nullopt;
    std::int64_t id = 0;
    const int code = InCacheTransaction(db_, [this, &change, &id] {
        const int stored =
            Step(db_,
                 "INSERT INTO changes (device, inode, length, path, offset, before, after, "
                 "sha1, renamed_from) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 [&change](sqlite3_stmt* s) {
                     sqlite3_bind_int64(s, 1, SignedBits(change.identity.device));
                     sqlite3_bind_int64(s, 2, SignedBits(change.identity.inode));
                     sqlite3_bind_int64(s, 3, SignedBits(change.identity.length));
                     BindBlob(s, 4, change.path.data(), change.path.size());
                     sqlite3_bind_int64(s, 5, SignedBits(change.offset));
                     BindBlob(s, 6, change.before.data(), change.before.size());
                     BindBlob(s, 7, change.after.data(), change.after.size());
                     sqlite3_bind_text(s, 8, change.sha1.c_str(), -1, SQLITE_TRANSIENT);
                     if (change.renamedFrom.empty())
                         sqlite3_bind_null(s, 9);
                     else
                         BindBlob(s, 9, change.renamedFrom.data(), change.renamedFrom.size());
                 });
        if (stored != SQLITE_OK)
            return stored;
        id = sqlite3_last_insert_rowid(db_);
        // Trimming goes by id, not by row count: with a capacity of 100, id 250 would delete ids
        // up to 150 and keep 151 to 250. Ids already taken back leave gaps, so fewer rows than the
        // capacity may remain.
        return Step(db_, "DELETE FROM changes WHERE id <= ?", [id](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, id - static_cast<std::int64_t>(kJournalCapacity));
        });
    });
    if (code != SQLITE_OK) {
        problem_ =
            "the change journal " + file_ + " cannot keep the change: " + sqlite3_errstr(code);
        return std::nullopt;
    }
    return id;
}

// Device, inode and length must all match, so a file whose length has changed since is not found.
// A failed query looks the same as having no entry.
std::optional<RecordedChange> ChangeJournal::last(const FileIdentity& identity) {
    if (!db_)
        return std::nullopt;
    const CacheStatement statement =
        PrepareCacheStatement(db_, "SELECT id, path, offset, before, after, sha1, renamed_from "
                                   "FROM changes "
                                   "WHERE "
                                   "device = ? AND inode = ? AND length = ? ORDER BY id DESC "
                                   "LIMIT 1");
    if (!statement)
        return std::nullopt;
    sqlite3_stmt* s = statement.get();
    sqlite3_bind_int64(s, 1, SignedBits(identity.device));
    sqlite3_bind_int64(s, 2, SignedBits(identity.inode));
    sqlite3_bind_int64(s, 3, SignedBits(identity.length));
    if (sqlite3_step(s) != SQLITE_ROW)
        return std::nullopt;
    const std::vector<std::uint8_t> path = BlobOf(s, 1);
    const std::vector<std::uint8_t> renamedFrom = BlobOf(s, 6);
    return RecordedChange{sqlite3_column_int64(s, 0),
                          identity,
                          std::string(path.begin(), path.end()),
                          UnsignedBits(sqlite3_column_int64(s, 2)),
                          BlobOf(s, 3),
                          BlobOf(s, 4),
                          TextOf(s, 5),
                          std::string(renamedFrom.begin(), renamedFrom.end())};
}

// The row is deleted before restore() runs, so a journal that cannot be written stops the file
// from being touched. When restore() returns false, SQLITE_ABORT fails the transaction and the
// entry stays.
bool ChangeJournal::takeBack(std::int64_t id, const std::function<bool()>& restore) {
    if (!db_)
        return false;
    return InCacheTransaction(db_, [this, id, &restore] {
               const int dropped = Step(db_, "DELETE FROM changes WHERE id = ?",
                                        [id](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, id); });
               if (dropped != SQLITE_OK)
                   return dropped;
               return restore() ? SQLITE_OK : SQLITE_ABORT;
           }) == SQLITE_OK;
}

// An id that is not in the table also gives true, since a DELETE that matches no row succeeds.
bool ChangeJournal::forget(std::int64_t id) {
    return db_ && Step(db_, "DELETE FROM changes WHERE id = ?",
                       [id](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, id); }) == SQLITE_OK;
}

// 0 can mean an empty journal, one that is not open or a failed count.
std::size_t ChangeJournal::size() {
    int count = 0;
    if (!db_ || QueryCacheInteger(db_, "SELECT count(*) FROM changes", &count) != SQLITE_OK)
        return 0;
    return static_cast<std::size_t>(count);
}

} // namespace cartolux
