/*
 * Keeps a lasting record, in an SQLite file, of byte changes and renames made to files, so that
 * they can be found again by file identity, by change or by run. Opening a journal checks or makes
 * its schema and then finishes the parts that an interrupted run left marked as planned. A run is
 * written in two steps: recordRun stores its parts and hands out their ids, and settle later
 * clears the planned mark of those made and deletes the rest. Writes and the lookup by identity go
 * through use, which replaces a damaged file by a new one and tries once more. The methods share
 * db_, which is null while no journal can be used, and problem_, which says why.
 */
#include "edit/ChangeJournal.h"

#include "common/CacheDatabase.h"
#include "common/ConfigDirectory.h"
#include "common/FreeFileName.h"
#include "common/RenameNoReplace.h"
#include "edit/InterruptedChanges.h"
#include "edit/JournalNotice.h"
#include "edit/RunLock.h"

#include <cerrno>
#include <ctime>
#include <set>
#include <sqlite3.h>

namespace cartolux {

namespace {

// "CXJL": what marks the file as this program's journal.
constexpr std::uint32_t kApplicationId = 0x43584A4C;
// Stored in the file as user_version. Raising it needs an upgrade script in readySchema for the
// version before, because a lower number is upgraded there and a higher one is refused.
constexpr int kSchemaVersion = 3;
// The window and the command line may write at the same moment; a change waits its turn.
constexpr int kBusyTimeoutMs = 5000;

// change_id is NULL in the first part of a change and holds that first part's id in the others;
// run_id is NULL outside a run. AUTOINCREMENT keeps the id of a deleted row from being given out
// again, so an old change_id cannot come to mean a newer row. The index ends in id, which lets the
// newest change of a file be found without sorting.
constexpr const char* kSchema =
    "CREATE TABLE changes (id INTEGER PRIMARY KEY AUTOINCREMENT, device INTEGER NOT NULL, "
    "inode INTEGER NOT NULL, length INTEGER NOT NULL, path BLOB NOT NULL, "
    "offset INTEGER NOT NULL, before BLOB NOT NULL, after BLOB NOT NULL, "
    "sha1 TEXT NOT NULL, renamed_from BLOB, kind INTEGER NOT NULL DEFAULT 0, "
    "change_id INTEGER, run_id INTEGER, planned INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX changes_of_file ON changes (device, inode, length, id);";

// What the second and third versions added, run on a journal of the version before.
constexpr const char* kRenames = "ALTER TABLE changes ADD COLUMN renamed_from BLOB;";
// SQLite adds a NOT NULL column to a table only with a default, which the rows already there then
// take. Their change_id and run_id stay NULL, so each old row counts as a change of its own.
constexpr const char* kRuns = "ALTER TABLE changes ADD COLUMN kind INTEGER NOT NULL DEFAULT 0;"
                              "ALTER TABLE changes ADD COLUMN change_id INTEGER;"
                              "ALTER TABLE changes ADD COLUMN run_id INTEGER;"
                              "ALTER TABLE changes ADD COLUMN planned INTEGER NOT NULL DEFAULT 0;"
                              "UPDATE changes SET kind = 1 WHERE renamed_from IS NOT NULL;";
// Both ways to a journal of this version end with these.
constexpr const char* kRunTables =
    "CREATE INDEX changes_of_change ON changes (change_id);"
    "CREATE INDEX changes_of_run ON changes (run_id);"
    "CREATE INDEX planned_changes ON changes (planned) WHERE planned = 1;"
    "CREATE TABLE runs (id INTEGER PRIMARY KEY AUTOINCREMENT, undo INTEGER NOT NULL);";

// ChangeOf reads these columns by position, so the two must be altered together. The COALESCE
// gives a first part its own id as its change, so the parts of one change all read back with the
// same number.
constexpr const char* kColumns =
    "SELECT id, device, inode, length, path, offset, before, after, sha1, renamed_from, kind, "
    "COALESCE(change_id, id), run_id, planned FROM changes ";

// A change of its own, or the run it is part of, counts once against the capacity.
constexpr const char* kTrim =
    "DELETE FROM changes WHERE COALESCE(-run_id, change_id, id) IN (SELECT unit FROM "
    "(SELECT COALESCE(-run_id, change_id, id) AS unit, MAX(id) AS latest FROM changes "
    "GROUP BY unit) ORDER BY latest DESC LIMIT -1 OFFSET ?1)";
// The inner WHERE is needed: with a single NULL in the list, NOT IN is never true, and no run
// would be deleted.
constexpr const char* kTrimRuns =
    "DELETE FROM runs WHERE id NOT IN (SELECT run_id FROM changes WHERE run_id IS NOT NULL)";

// Insert binds these thirteen values by number, so their order here must stay the same as there.
constexpr const char* kInsert =
    "INSERT INTO changes (device, inode, length, path, offset, before, after, sha1, "
    "renamed_from, kind, change_id, run_id, planned) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// SQLite gives a null pointer and a size of 0 for NULL as well as for an empty blob, so both come
// out as an empty string. The pointer is asked for before the size, the order SQLite advises.
std::string BytesOf(sqlite3_stmt* statement, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return {bytes, bytes + sqlite3_column_bytes(statement, column)};
}

std::vector<std::uint8_t> BlobOf(sqlite3_stmt* statement, int column) {
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
    return {bytes, bytes + sqlite3_column_bytes(statement, column)};
}

// A string cannot be built from a null pointer, which is what SQLite gives for NULL.
std::string TextOf(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? text : "";
}

// SQLite binds a null pointer as NULL, and an empty vector may have one; the NOT NULL columns
// would then refuse the row. SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer
// need not outlive the call.
void BindBlob(sqlite3_stmt* statement, int parameter, const void* bytes, std::size_t size) {
    // A zero-length blob is still a blob, never NULL.
    sqlite3_bind_blob64(statement, parameter, size ? bytes : "", size, SQLITE_TRANSIENT);
}

// An id of 0 stands for none and is stored as NULL, so that COALESCE passes over it to the next
// column. Real ids begin at 1.
void BindId(sqlite3_stmt* statement, int parameter, std::int64_t id) {
    if (id == 0)
        sqlite3_bind_null(statement, parameter);
    else
        sqlite3_bind_int64(statement, parameter, id);
}

// Reads the current row of a query that began with kColumns. A NULL run_id reads as 0, the same
// "none" that BindId takes. The identity and offset are stored as signed numbers of the same bits
// and are turned back here.
RecordedChange ChangeOf(sqlite3_stmt* s) {
    RecordedChange change;
    change.id = sqlite3_column_int64(s, 0);
    change.identity = {UnsignedBits(sqlite3_column_int64(s, 1)),
                       UnsignedBits(sqlite3_column_int64(s, 2)),
                       UnsignedBits(sqlite3_column_int64(s, 3))};
    change.path = BytesOf(s, 4);
    change.offset = UnsignedBits(sqlite3_column_int64(s, 5));
    change.before = BlobOf(s, 6);
    change.after = BlobOf(s, 7);
    change.sha1 = TextOf(s, 8);
    change.renamedFrom = BytesOf(s, 9);
    change.kind = static_cast<ChangeKind>(sqlite3_column_int(s, 10));
    change.change = sqlite3_column_int64(s, 11);
    change.run = sqlite3_column_int64(s, 12);
    change.planned = sqlite3_column_int(s, 13) != 0;
    return change;
}

// The change and the run come from the arguments; the fields of the same meaning in the given
// change are not stored. The reset lets one prepared statement serve row after row, and since
// every parameter is bound anew, nothing of the row before stays. SQLITE_DONE becomes SQLITE_OK,
// so callers can take any other number than 0 as a failure.
int Insert(sqlite3_stmt* s, const RecordedChange& change, std::int64_t partOf, std::int64_t run) {
    sqlite3_reset(s);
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
    sqlite3_bind_int(s, 10, static_cast<int>(change.kind));
    BindId(s, 11, partOf);
    BindId(s, 12, run);
    sqlite3_bind_int(s, 13, change.planned ? 1 : 0);
    const int step = sqlite3_step(s);
    return step == SQLITE_DONE ? SQLITE_OK : step;
}

// For a statement run once: a row it returns counts as success and is not read.
int Execute(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& bind = {}) {
    const CacheStatement statement = PrepareCacheStatement(db, sql);
    if (!statement)
        return sqlite3_errcode(db);
    if (bind)
        bind(statement.get());
    const int step = sqlite3_step(statement.get());
    return step == SQLITE_DONE || step == SQLITE_ROW ? SQLITE_OK : step;
}

// Drops the oldest changes beyond the capacity, where there can be any.
int Trim(sqlite3* db) {
    // There are at most as many changes and runs as rows, so a row count within the capacity
    // proves that nothing is to be dropped and saves the grouping.
    int rows = 0;
    if (const int code = QueryCacheInteger(db, "SELECT count(*) FROM changes", &rows))
        return code;
    if (static_cast<std::size_t>(rows) <= kJournalCapacity)
        return SQLITE_OK;
    // Rows are grouped by run, else by change, and the groups with the newest rows stay. Run ids
    // are negated so that run 5 and change 5 remain two groups. LIMIT -1 means no limit, so the
    // OFFSET skips as many groups as may stay and yields the others: with a capacity of 2 and
    // groups whose latest ids are 9, 7 and 4, only the last is deleted, with all its parts.
    if (const int code = Execute(db, kTrim, [](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, static_cast<std::int64_t>(kJournalCapacity));
        }))
        return code;
    // Runs whose last rows were just deleted go too, or lastRun could name a run without parts.
    return Execute(db, kTrimRuns);
}

// Every id of `ids` through the statement, which takes one.
int ForEachId(sqlite3* db, const char* sql, std::span<const std::int64_t> ids) {
    return StoreCacheRows(db, sql, ids.size(), [ids](sqlite3_stmt* s, std::size_t row) {
        sqlite3_bind_int64(s, 1, ids[row]);
    });
}

// "2026-12-20-143007": when a damaged journal was set aside, in the name it is kept under.
std::string Stamp() {
    // The stamp is exact to the second, so two made within one second are equal; setAsideDamaged
    // adds a number then.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
    return text;
}

} // namespace

// The constructor does the work, as opening ends with finishInterrupted; the journal is closed
// again at once.
void FinishInterruptedChanges() {
    const ChangeJournal journal;
}

// The folder is joined to the name as it is, so it must end with a slash. Without a folder the
// result is empty, which the constructor turns into a problem.
std::string ChangeJournalFile() {
    const std::string folder = DataDirectory();
    return folder.empty() ? "" : folder + "changes.sqlite";
}

ChangeJournal::ChangeJournal(const std::string& file)
    : file_(file) {
    if (file.empty())
        problem_ = "there is no home folder to keep the change journal in";
    else
        open();
}

// Closing a null db_ does nothing. A connection with an unfinished statement would refuse to
// close, which is why statements live no longer than the method that prepares them.
ChangeJournal::~ChangeJournal() {
    sqlite3_close(db_);
}

// Callers build the reason from db_ before this closes it. Afterwards use answers SQLITE_MISUSE,
// and the methods that read directly return their empty results.
void ChangeJournal::fail(const std::string& reason) {
    problem_ = "the change journal " + file_ + " cannot be used: " + reason;
    sqlite3_close(db_);
    db_ = nullptr;
}

void ChangeJournal::open() {
    if (!openFile())
        return;
    if (!readySchema())
        return;
    finishInterrupted();
}

bool ChangeJournal::openFile() {
    // A link where the journal should be could make us write into any file of the user's.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;
    int code = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
    // Its folder is made only the first time, not at every change.
    if (code == SQLITE_CANTOPEN && !NameTaken(file_)) {
        // SQLite may hand out a handle even when the open fails. It is closed here, before the
        // second try overwrites the pointer.
        sqlite3_close(db_);
        db_ = nullptr;
        MakeFolderOf(file_);
        code = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
    }
    if (code != SQLITE_OK) {
        // The handle is null only when SQLite had no memory to make one, and then there is nothing
        // to ask for a system error.
        fail(db_ ? DatabaseFailureText(code, sqlite3_system_errno(db_)) : "out of memory");
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return true;
}

// Brings the opened file to the current schema, or closes it with the reason why not. A file of
// another program or of an unknown version is left as it is.
bool ChangeJournal::readySchema() {
    std::optional<std::string> refusal;
    int systemError = 0;
    // Told and made under one lock, so a second first use waits and then finds it made.
    const auto checkAndMake = [this, &refusal] {
        int id = 0;
        int version = 0;
        int objects = 0;
        if (const int code = QueryCacheInteger(db_, "PRAGMA application_id", &id))
            return code;
        if (const int code = QueryCacheInteger(db_, "PRAGMA user_version", &version))
            return code;
        // The number of objects tells a new file from a foreign database that has no application
        // id: both give 0 for the id, but only the new one has no tables.
        if (const int code = QueryCacheInteger(db_, "SELECT count(*) FROM sqlite_schema", &objects))
            return code;
        if (static_cast<std::uint32_t>(id) == kApplicationId && version == kSchemaVersion)
            return SQLITE_OK;
        std::string script;
        // Version 1 gets both scripts and version 2 only kRuns, because it already has
        // renamed_from and adding the column again would fail. Both then go through kRunTables to
        // version 3.
        if (static_cast<std::uint32_t>(id) == kApplicationId && version < kSchemaVersion &&
            version >= 1) {
            // What older journals hold stays.
            script = std::string(version < 2 ? kRenames : "") + kRuns;
        } else if (static_cast<std::uint32_t>(id) == kApplicationId) {
            // The refusal travels in its own variable and the code is SQLITE_OK, as nothing failed
            // in the database; the transaction ends without a write and the refusal is looked at
            // after it.
            refusal = "it was written by another version of Cartolux";
            return SQLITE_OK;
        } else if (id != 0 || objects != 0) {
            // Only an empty file is made into a journal: anything else may be what someone keeps.
            refusal = "it is a database of another program";
            return SQLITE_OK;
        } else {
            script = std::string(kSchema) +
                     "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
        }
        // The version number is written in the same transaction as the tables it vouches for.
        script += std::string(kRunTables) +
                  "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
        return sqlite3_exec(db_, script.c_str(), nullptr, nullptr, nullptr);
    };
    int id = 0;
    int version = 0;
    int code = QueryCacheInteger(db_, "PRAGMA application_id", &id);
    if (code == SQLITE_OK)
        code = QueryCacheInteger(db_, "PRAGMA user_version", &version);
    // A journal of ours at this version, as every use but the first finds it, needs no lock.
    if (code == SQLITE_OK &&
        (static_cast<std::uint32_t>(id) != kApplicationId || version != kSchemaVersion))
        code = InCacheTransaction(db_, checkAndMake, TransactionLock::Exclusive, &systemError);
    // The file is moved away only while it still carries this journal's id; other damaged files
    // stay where they are and the failure is reported.
    if (code != SQLITE_OK && IsDamagedDatabaseFailure(code) &&
        CarriesApplicationId(file_, kApplicationId)) {
        setAsideDamaged();
        return !problem_ && openFile() && readySchema();
    }
    if (code != SQLITE_OK) {
        // The error noted by the transaction comes first, as later calls on the connection can
        // replace the one it remembers.
        fail(DatabaseFailureText(code, systemError ? systemError : sqlite3_system_errno(db_)));
        return false;
    }
    if (refusal) {
        fail(*refusal);
        return false;
    }
    return true;
}

// Kept for whoever wants to look into it, under a name of its own beside the new one.
void ChangeJournal::setAsideDamaged() {
    // The file must be closed before it is renamed: an open connection would go on using the moved
    // file while looking for its rollback journal under the old name.
    sqlite3_close(db_);
    db_ = nullptr;
    const std::string stamp = file_ + ".damaged-" + Stamp();
    std::string kept = stamp;
    int error = 0;
    // Only a taken name leads to another try: the stamped name first, then the same with "-2",
    // "-3" and so on. Any other error ends the loop and is told below.
    for (int attempt = 2; (error = RenameNoReplace(file_, kept)) == EEXIST; ++attempt)
        kept = stamp + "-" + std::to_string(attempt);
    if (error != 0) {
        problem_ = "the change journal " + file_ + " is damaged and cannot be set aside: " +
                   DatabaseFailureText(SQLITE_IOERR, error);
        return;
    }
    // Its rollback journal belongs to it, not to the new one.
    (void)RenameNoReplace(file_ + "-journal", kept + "-journal");
    TellJournalNotice("the change journal " + file_ + " was damaged; it is kept as " + kept +
                      " and a new one is begun");
}

// The work may run twice, the second time on a new and empty journal, so it must reset whatever it
// gathered the first time. If no new journal can be opened, the code of the first failure is
// returned.
int ChangeJournal::use(const std::function<int()>& work) {
    if (!db_)
        return SQLITE_MISUSE;
    const int code = work();
    if (!IsDamagedDatabaseFailure(code) || !CarriesApplicationId(file_, kApplicationId))
        return code;
    setAsideDamaged();
    if (problem_ || !openFile() || !readySchema())
        return code;
    return work();
}

// Planned rows remain when a run ended between recordRun and settle. Each is finished or found not
// made, and then settled. Any failure on the way leaves the rows planned for a later opening.
void ChangeJournal::finishInterrupted() {
    int planned = 0;
    if (QueryCacheInteger(db_, "SELECT count(*) FROM changes WHERE planned = 1", &planned) !=
            SQLITE_OK ||
        planned == 0)
        return;
    // A run of ours that is still going holds the lock and finishes its own parts.
    const RunLock lock(file_, RunLock::Kind::Alone);
    if (!lock.held())
        return;
    // The rows are read only now that the lock is held, because a run that was still going at the
    // count above may have settled its parts since.
    std::vector<RecordedChange> parts;
    {
        const std::string sql = std::string(kColumns) + "WHERE planned = 1 ORDER BY id";
        const CacheStatement statement = PrepareCacheStatement(db_, sql.c_str());
        if (!statement)
            return;
        while (sqlite3_step(statement.get()) == SQLITE_ROW)
            parts.push_back(ChangeOf(statement.get()));
    }
    std::vector<std::int64_t> made;
    std::vector<std::int64_t> neverMade;
    // A change's first part comes before the others.
    std::set<std::int64_t> changesMade;
    for (const RecordedChange& part : parts) {
        // Each part is told whether the first part of its change was made. With parts 7 and 8 of
        // change 7, part 8 gets true if 7 was finished just before, and false if it was not. This
        // relies on the order by id, and only a first part has an id equal to its change.
        const bool done = FinishInterruptedPart(part, changesMade.contains(part.change));
        (done ? made : neverMade).push_back(part.id);
        if (done && part.id == part.change)
            changesMade.insert(part.id);
    }
    (void)settle(made, neverMade);
}

// Stores a change outside any run; the two zeros become NULL, which makes the new row's id the id
// of the change.
std::optional<std::int64_t> ChangeJournal::record(const RecordedChange& change) {
    std::int64_t id = 0;
    int systemError = 0;
    const int code = use([this, &change, &id, &systemError] {
        return InCacheTransaction(
            db_,
            [this, &change, &id] {
                const CacheStatement insert = PrepareCacheStatement(db_, kInsert);
                if (!insert)
                    return sqlite3_errcode(db_);
                if (const int stored = Insert(insert.get(), change, 0, 0))
                    return stored;
                // The id is taken right after the insert, and the trim shares its transaction.
                id = sqlite3_last_insert_rowid(db_);
                return Trim(db_);
            },
            TransactionLock::Immediate, &systemError);
    });
    if (code != SQLITE_OK) {
        // An earlier problem is kept: on a journal that never opened, the code here is just
        // SQLITE_MISUSE, which says less than the reason it was closed.
        problem_ = problem_.value_or("the change journal " + file_ + " cannot keep the change: " +
                                     DatabaseFailureText(code, systemError));
        return std::nullopt;
    }
    return id;
}

// A run of 0 begins a new one, and any other number adds the parts to that run, whose undo kind
// then stays as it was. The ids come back in the order of the parts.
std::optional<std::vector<std::int64_t>>
ChangeJournal::recordRun(std::span<const PlannedPart> parts, std::int64_t& run, RunUndo undo) {
    std::vector<std::int64_t> ids;
    std::int64_t newRun = run;
    int systemError = 0;
    const int code = use([&] {
        // On a second try the run number made in the damaged journal means nothing in the new one,
        // so both results start again from what the caller gave.
        ids.clear();
        newRun = run;
        return InCacheTransaction(
            db_,
            [&] {
                if (newRun == 0) {
                    if (const int made = Execute(db_, "INSERT INTO runs (undo) VALUES (?)",
                                                 [undo](sqlite3_stmt* s) {
                                                     sqlite3_bind_int(s, 1, static_cast<int>(undo));
                                                 }))
                        return made;
                    newRun = sqlite3_last_insert_rowid(db_);
                }
                const CacheStatement insert = PrepareCacheStatement(db_, kInsert);
                if (!insert)
                    return sqlite3_errcode(db_);
                // Holds the id of the first part of the current change. If four parts get the ids
                // 11 to 14 and the second and third are marked withPrevious, their change_id is
                // 11, while 11 and 14 get NULL. A mark on the very first part has no effect, as
                // there is no change yet to join.
                std::int64_t change = 0;
                for (const PlannedPart& planned : parts) {
                    const std::int64_t partOf = planned.withPrevious ? change : 0;
                    if (const int stored = Insert(insert.get(), planned.part, partOf, newRun))
                        return stored;
                    ids.push_back(sqlite3_last_insert_rowid(db_));
                    change = partOf != 0 ? partOf : ids.back();
                }
                return Trim(db_);
            },
            TransactionLock::Immediate, &systemError);
    });
    if (code != SQLITE_OK) {
        problem_ = problem_.value_or("the change journal " + file_ + " cannot keep the changes: " +
                                     DatabaseFailureText(code, systemError));
        return std::nullopt;
    }
    // The caller's number changes only once everything is stored, so after a failure it does not
    // name a run that was never kept.
    run = newRun;
    return ids;
}

// Both lists are settled in one transaction. With two empty lists this succeeds even when the
// journal is not open.
bool ChangeJournal::settle(std::span<const std::int64_t> made,
                           std::span<const std::int64_t> notMade) {
    if (made.empty() && notMade.empty())
        return true;
    return use([&] {
               return InCacheTransaction(db_, [&] {
                   if (const int code =
                           ForEachId(db_, "UPDATE changes SET planned = 0 WHERE id = ?", made))
                       return code;
                   return ForEachId(db_, "DELETE FROM changes WHERE id = ?", notMade);
               });
           }) == SQLITE_OK;
}

// The length is part of the identity, so a change recorded for another length of the same file is
// not found. Nothing is returned both when there is no such change and when the reading fails.
std::optional<RecordedChange> ChangeJournal::last(const FileIdentity& identity) {
    std::optional<RecordedChange> found;
    const std::string sql = std::string(kColumns) +
                            "WHERE device = ? AND inode = ? AND length = ? ORDER BY id DESC "
                            "LIMIT 1";
    use([&] {
        const CacheStatement statement = PrepareCacheStatement(db_, sql.c_str());
        if (!statement)
            return sqlite3_errcode(db_);
        sqlite3_stmt* s = statement.get();
        sqlite3_bind_int64(s, 1, SignedBits(identity.device));
        sqlite3_bind_int64(s, 2, SignedBits(identity.inode));
        sqlite3_bind_int64(s, 3, SignedBits(identity.length));
        const int step = sqlite3_step(s);
        // Finding no row is a success; other codes go back to use, which has to see them to notice
        // damage.
        if (step == SQLITE_ROW)
            found = ChangeOf(s);
        return step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : step;
    });
    return found;
}

namespace {

// The condition becomes part of the SQL and must be fixed text with one parameter, ?1; the value
// is bound.
std::vector<RecordedChange> PartsWhere(sqlite3* db, const char* where, std::int64_t value) {
    std::vector<RecordedChange> parts;
    const std::string sql = std::string(kColumns) + where + " ORDER BY id";
    const CacheStatement statement = PrepareCacheStatement(db, sql.c_str());
    if (!statement)
        return parts;
    sqlite3_bind_int64(statement.get(), 1, value);
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        parts.push_back(ChangeOf(statement.get()));
    return parts;
}

} // namespace

// Takes the id of the first part, whose own change_id is NULL and which is therefore matched by
// id. For the parts 11, 12 and 13 of one change, 11 gives all three, but 12 gives only itself.
std::vector<RecordedChange> ChangeJournal::partsOf(std::int64_t change) {
    if (!db_)
        return {};
    return PartsWhere(db_, "WHERE id = ?1 OR change_id = ?1", change);
}

std::vector<RecordedChange> ChangeJournal::partsOfRun(std::int64_t run) {
    if (!db_)
        return {};
    return PartsWhere(db_, "WHERE run_id = ?1", run);
}

// MAX over an empty table is NULL, which becomes 0 here; no run has that id, so it can mean none.
std::optional<std::int64_t> ChangeJournal::lastRun() {
    int found = 0;
    if (!db_ ||
        QueryCacheInteger(db_, "SELECT COALESCE(MAX(id), 0) FROM runs", &found) != SQLITE_OK ||
        found == 0)
        return std::nullopt;
    return found;
}

// A run that is not found and a journal that cannot be read both give ChangeByChange.
RunUndo ChangeJournal::undoOf(std::int64_t run) {
    const CacheStatement statement =
        db_ ? PrepareCacheStatement(db_, "SELECT undo FROM runs WHERE id = ?")
            : CacheStatement(nullptr, &sqlite3_finalize);
    if (!statement)
        return RunUndo::ChangeByChange;
    sqlite3_bind_int64(statement.get(), 1, run);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return RunUndo::ChangeByChange;
    return static_cast<RunUndo>(sqlite3_column_int(statement.get(), 0));
}

// Deletes just these rows. To drop a whole change, pass the ids of all its parts, as partsOf finds
// them.
bool ChangeJournal::drop(std::span<const std::int64_t> ids) {
    if (ids.empty())
        return true;
    return use([&] {
               return InCacheTransaction(db_, [&] {
                   if (const int code = ForEachId(db_, "DELETE FROM changes WHERE id = ?", ids))
                       return code;
                   // A run taken back whole is no run to undo any more.
                   return Execute(db_, kTrimRuns);
               });
           }) == SQLITE_OK;
}

// Takes away only the entry in runs, so that lastRun passes over it. Its changes stay with their
// run_id, still found by partsOfRun and still counted as one.
bool ChangeJournal::dropRun(std::int64_t run) {
    const std::int64_t ids[] = {run};
    return use([&] { return ForEachId(db_, "DELETE FROM runs WHERE id = ?", ids); }) == SQLITE_OK;
}

// Counts in the units Trim keeps to: a run of ten parts, a change of two parts and a single change
// make 3. A journal that cannot be read counts as 0.
std::size_t ChangeJournal::size() {
    int count = 0;
    if (!db_ || QueryCacheInteger(db_,
                                  "SELECT count(DISTINCT COALESCE(-run_id, change_id, id)) "
                                  "FROM changes",
                                  &count) != SQLITE_OK)
        return 0;
    return static_cast<std::size_t>(count);
}

} // namespace cartolux
