#include "verify/VerifyCache.h"

#include "common/CacheDatabase.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace cartolux {

namespace {

// Raised whenever the table changes, so an older cache is made afresh.
constexpr int kSchemaVersion = 5;

// The order of the columns matters: kStore names none, so its ?1 to ?18 land in the order given
// here. The path is the primary key, which leaves one row for each file however often it changes.
constexpr const char* kSchema =
    "DROP TABLE IF EXISTS checks;"
    "CREATE TABLE checks ("
    " path BLOB PRIMARY KEY, size INTEGER, mtime_ns INTEGER,"
    " inode INTEGER, ctime_ns INTEGER, copier INTEGER, mapping INTEGER,"
    " interleaved INTEGER, header_offset INTEGER, checksum INTEGER, complement INTEGER,"
    " computed INTEGER, crc32 INTEGER, md5 TEXT, sha1 TEXT,"
    " whole_crc32 INTEGER, whole_md5 TEXT, whole_sha1 TEXT);";

// The whole key is in the WHERE clause, so a row left from an earlier state of the file is a plain
// miss and stays until a store replaces it. Result columns count from 0: copier is 0 here but ?6
// in kStore.
constexpr const char* kFind =
    "SELECT copier, mapping, interleaved, header_offset, checksum, complement, computed, crc32,"
    " md5, sha1, whole_crc32, whole_md5, whole_sha1"
    " FROM checks WHERE path = ?1 AND size = ?2 AND mtime_ns = ?3 AND inode = ?4"
    " AND ctime_ns = ?5";

// The rows of every path that begins so, in their order: the key, then the columns of kFind.
constexpr const char* kRowsBelow =
    "SELECT path, size, mtime_ns, inode, ctime_ns, copier, mapping, interleaved, header_offset,"
    " checksum, complement, computed, crc32, md5, sha1, whole_crc32, whole_md5, whole_sha1"
    " FROM checks WHERE path >= ?1 AND path < ?2 ORDER BY path";
constexpr int kRowKeyColumn = 1;
constexpr int kRowCheckColumn = 5;

// A folder asked for this many files or more is read in one pass over its rows: a lookup each
// costs SQLite more than twice the instructions a row of the pass does.
constexpr std::size_t kPassFrom = 16;

constexpr const char* kStore =
    "INSERT OR REPLACE INTO checks VALUES"
    " (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)";

// SQLite integers are signed 64-bit, so unsigned values go in through SignedBits and come back
// through UnsignedBits.
std::uint64_t Unsigned(sqlite3_stmt* statement, int column) {
    return UnsignedBits(sqlite3_column_int64(statement, column));
}

// A column that is NULL for a file too short to hold a header.
template <typename T> std::optional<T> Optional(sqlite3_stmt* statement, int column) {
    // The type has to be asked for, as SQLite reads NULL as the integer 0, and a checksum of 0
    // would look the same as none.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    return static_cast<T>(Unsigned(statement, column));
}

template <typename T>
void BindOptional(sqlite3_stmt* statement, int column, std::optional<T> value) {
    if (value)
        sqlite3_bind_int64(statement, column, SignedBits(*value));
    else
        sqlite3_bind_null(statement, column);
}

// Copies the text, since SQLite's pointer lasts only until the statement is stepped or reset. A
// NULL column gives a null pointer, from which no std::string may be built.
std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// The check in the row the statement stands at, its columns from `first` on as kFind gives
// them; nothing for a row that holds no mapping of ours.
std::optional<DumpCheck> CheckOfRow(sqlite3_stmt* s, int first, const FileKey& key) {
    DumpCheck check;
    check.key = key;
    check.copierHeader = sqlite3_column_int(s, first) != 0;
    // NULL where the reading decided nothing, and the mapping is LoROM's.
    const std::optional<int> mapping = Optional<int>(s, first + 1);
    if (mapping && (*mapping < 0 || *mapping >= static_cast<int>(kScoredMappings.size())))
        return std::nullopt;
    check.decided = mapping.has_value();
    check.mapping = kScoredMappings[static_cast<std::size_t>(mapping.value_or(0))];
    check.interleaved = sqlite3_column_int(s, first + 2) != 0;
    check.headerOffset = Optional<std::uint64_t>(s, first + 3);
    check.checksum = Optional<std::uint16_t>(s, first + 4);
    check.complement = Optional<std::uint16_t>(s, first + 5);
    check.digest.computed = Optional<std::uint16_t>(s, first + 6);
    check.digest.crc32 = static_cast<std::uint32_t>(Unsigned(s, first + 7));
    check.digest.md5 = Text(s, first + 8);
    check.digest.sha1 = Text(s, first + 9);
    // Kept only for a file with a copier header; without one the whole file is the data.
    if (check.copierHeader)
        check.digest.whole = {static_cast<std::uint32_t>(Unsigned(s, first + 10)),
                              Text(s, first + 11), Text(s, first + 12)};
    else
        check.digest.whole = {check.digest.crc32, check.digest.md5, check.digest.sha1};
    return check;
}

// Whether the row's key, its columns from `first` on, is `key`, as kFind compares them.
bool RowKeyIs(sqlite3_stmt* s, int first, const FileKey& key) {
    for (int column = first; column < first + 4; ++column)
        if (sqlite3_column_type(s, column) != SQLITE_INTEGER)
            return false;
    return sqlite3_column_int64(s, first) == SignedBits(key.size) &&
           sqlite3_column_int64(s, first + 1) == key.modifiedNs &&
           sqlite3_column_int64(s, first + 2) == SignedBits(key.inode) &&
           sqlite3_column_int64(s, first + 3) == key.changedNs;
}

using AskedFiles = std::span<const std::pair<std::string, FileKey>>;

// Everything of the path up to its last "/"; empty for a bare name.
std::string_view FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// The files' places by the folder they are in, each folder's in the order of their paths.
std::vector<std::vector<std::size_t>> FilesByFolder(AskedFiles files) {
    std::map<std::string_view, std::vector<std::size_t>> folders;
    for (std::size_t i = 0; i < files.size(); ++i)
        folders[FolderOf(files[i].first)].push_back(i);
    std::vector<std::vector<std::size_t>> grouped;
    grouped.reserve(folders.size());
    for (auto& [folder, places] : folders) {
        std::ranges::sort(places, {},
                          [&](std::size_t i) { return std::string_view(files[i].first); });
        grouped.push_back(std::move(places));
    }
    return grouped;
}

} // namespace

std::string VerifyCacheFile() {
    return CacheFile("verify.sqlite");
}

// Every use of the connection holds mutex_.
VerifyCache::VerifyCache(const std::string& file)
    : db_(OpenCacheDatabase(file, kSchema, kSchemaVersion, CacheLocking::ByCaller)) {}

VerifyCache::~VerifyCache() {
    close();
}

void VerifyCache::close() {
    sqlite3_finalize(find_);
    find_ = nullptr;
    sqlite3_finalize(rowsBelow_);
    rowsBelow_ = nullptr;
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

void VerifyCache::failed(int code) {
    // Busy is passed by; anything worse turns the cache off for this run.
    if (!IsPassingCacheFailure(code))
        close();
}

bool VerifyCache::enabled() const {
    const std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

std::optional<DumpCheck> VerifyCache::find(const std::string& path, const FileKey& key) {
    const std::lock_guard lock(mutex_);
    return findHeld(path, key);
}

void VerifyCache::findAll(AskedFiles files, const FoundCheck& found) {
    const std::lock_guard lock(mutex_);
    // One read transaction; should it not begin, each lookup is its own as in find().
    const bool together = db_ && sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const std::vector<std::size_t>& folder : FilesByFolder(files)) {
        const std::string_view path = FolderOf(files[folder.front()].first);
        const std::size_t settled = folder.size() >= kPassFrom && !path.empty()
                                        ? findInFolder(path, folder, files, found)
                                        : 0;
        for (std::size_t i = settled; i < folder.size(); ++i)
            if (std::optional<DumpCheck> check =
                    findHeld(files[folder[i]].first, files[folder[i]].second))
                found(folder[i], std::move(*check));
    }
    if (together && db_)
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

std::size_t VerifyCache::findInFolder(std::string_view folder, std::span<const std::size_t> asked,
                                      AskedFiles files, const FoundCheck& found) {
    if (!db_)
        return 0;
    if (!rowsBelow_ && sqlite3_prepare_v2(db_, kRowsBelow, -1, &rowsBelow_, nullptr) != SQLITE_OK) {
        rowsBelow_ = nullptr;
        failed(sqlite3_errcode(db_));
        return 0;
    }
    sqlite3_stmt* s = rowsBelow_;
    // The paths below the folder: from "dir/" up to "dir0", the next byte after "/".
    std::string end(folder);
    end.back() = static_cast<char>(end.back() + 1);
    sqlite3_bind_blob64(s, 1, folder.data(), folder.size(), SQLITE_STATIC);
    sqlite3_bind_blob64(s, 2, end.data(), end.size(), SQLITE_STATIC);
    std::size_t settled = 0;
    std::size_t others = 0; // rows of files not asked for: its subfolders', files gone
    int step = SQLITE_ROW;
    while (settled < asked.size() && (step = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 0));
        const std::string_view row(bytes, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        // A file whose path the rows have passed is not known.
        while (settled < asked.size() && std::string_view(files[asked[settled]].first) < row)
            ++settled;
        bool askedFor = false;
        for (; settled < asked.size() && std::string_view(files[asked[settled]].first) == row;
             ++settled) {
            askedFor = true;
            const FileKey& key = files[asked[settled]].second;
            if (!RowKeyIs(s, kRowKeyColumn, key))
                continue;
            if (std::optional<DumpCheck> check = CheckOfRow(s, kRowCheckColumn, key))
                found(asked[settled], std::move(*check));
        }
        // A folder of few files in a tree of many cached ones asks the rest one by one.
        if (!askedFor && ++others > asked.size())
            break;
    }
    sqlite3_reset(s);
    if (step == SQLITE_DONE)
        return asked.size();
    if (step != SQLITE_ROW)
        failed(step);
    return settled;
}

std::optional<DumpCheck> VerifyCache::findHeld(const std::string& path, const FileKey& key) {
    if (!db_)
        return std::nullopt;
    // Prepared once: a folder asks for every file in turn.
    if (!find_ && sqlite3_prepare_v2(db_, kFind, -1, &find_, nullptr) != SQLITE_OK) {
        find_ = nullptr;
        failed(sqlite3_errcode(db_));
        return std::nullopt;
    }
    sqlite3_stmt* s = find_;
    sqlite3_reset(s);
    sqlite3_bind_blob64(s, 1, path.data(), path.size(), SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, SignedBits(key.size));
    sqlite3_bind_int64(s, 3, key.modifiedNs);
    sqlite3_bind_int64(s, 4, SignedBits(key.inode));
    sqlite3_bind_int64(s, 5, key.changedNs);
    const int step = sqlite3_step(s);
    std::optional<DumpCheck> check;
    if (step == SQLITE_ROW)
        check = CheckOfRow(s, 0, key);
    else if (step != SQLITE_DONE)
        failed(step);
    // The path is bound without a copy: the statement lets go of it before the path goes.
    sqlite3_reset(s);
    return check;
}

// Deletes by path alone, whatever key the row has. A path that has no row is no failure, as the
// step still ends in SQLITE_DONE.
void VerifyCache::forget(const std::string& path) {
    const std::lock_guard lock(mutex_);
    if (!db_)
        return;
    const CacheStatement statement =
        PrepareCacheStatement(db_, "DELETE FROM checks WHERE path = ?1");
    if (!statement) {
        failed(sqlite3_errcode(db_));
        return;
    }
    sqlite3_bind_blob64(statement.get(), 1, path.data(), path.size(), SQLITE_TRANSIENT);
    if (const int step = sqlite3_step(statement.get()); step != SQLITE_DONE)
        failed(step);
}

namespace {

constexpr const char* kCarried =
    "SELECT path, size, mtime_ns, inode, ctime_ns FROM checks WHERE path = ?1"
    " OR (path >= ?2 AND path < ?3)";
constexpr const char* kMove = "UPDATE OR REPLACE checks SET path = ?1, size = ?2, mtime_ns = ?3,"
                              " inode = ?4, ctime_ns = ?5 WHERE path = ?6";

struct CachedRow {
    std::string path;
    FileKey key;
};

void BindBlob(sqlite3_stmt* s, int column, const std::string& bytes) {
    sqlite3_bind_blob64(s, column, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

// The file's row, and an archive's entries' ("ARCHIVE/ENTRY"), as they are kept.
int RowsUnder(sqlite3* db, const std::string& path, std::vector<CachedRow>& rows) {
    const CacheStatement statement = PrepareCacheStatement(db, kCarried);
    if (!statement)
        return sqlite3_errcode(db);
    sqlite3_stmt* s = statement.get();
    // Every path that begins with "PATH/" sorts from there to before "PATH0".
    BindBlob(s, 1, path);
    BindBlob(s, 2, path + "/");
    BindBlob(s, 3, path + static_cast<char>('/' + 1));
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 0));
        rows.push_back({std::string(bytes, bytes + sqlite3_column_bytes(s, 0)),
                        {UnsignedBits(sqlite3_column_int64(s, 1)), sqlite3_column_int64(s, 2),
                         UnsignedBits(sqlite3_column_int64(s, 3)), sqlite3_column_int64(s, 4)}});
    }
    return step == SQLITE_DONE ? SQLITE_OK : step;
}

int Carry(sqlite3* db, sqlite3_stmt* move, const CacheCarry& carried) {
    std::vector<CachedRow> rows;
    if (const int code = RowsUnder(db, carried.from, rows))
        return code;
    for (const CachedRow& row : rows) {
        const bool entry = row.path != carried.from;
        const FileKey& was = carried.fromKey;
        // An entry's row has its own size and its archive's times.
        if (row.key.modifiedNs != was.modifiedNs || row.key.inode != was.inode ||
            row.key.changedNs != was.changedNs || (!entry && row.key.size != was.size))
            continue;
        sqlite3_reset(move);
        BindBlob(move, 1, carried.to + row.path.substr(carried.from.size()));
        sqlite3_bind_int64(move, 2, SignedBits(entry ? row.key.size : carried.toKey.size));
        sqlite3_bind_int64(move, 3, carried.toKey.modifiedNs);
        sqlite3_bind_int64(move, 4, SignedBits(carried.toKey.inode));
        sqlite3_bind_int64(move, 5, carried.toKey.changedNs);
        BindBlob(move, 6, row.path);
        if (const int step = sqlite3_step(move); step != SQLITE_DONE)
            return step;
    }
    return SQLITE_OK;
}

} // namespace

void VerifyCache::carry(std::span<const CacheCarry> moves) {
    const std::lock_guard lock(mutex_);
    if (!db_ || moves.empty())
        return;
    const int code = InCacheTransaction(db_, [&] {
        const CacheStatement move = PrepareCacheStatement(db_, kMove);
        if (!move)
            return sqlite3_errcode(db_);
        for (const CacheCarry& carried : moves)
            if (const int failed = Carry(db_, move.get(), carried))
                return failed;
        return SQLITE_OK;
    });
    if (code != SQLITE_OK)
        failed(code);
}

void VerifyCache::store(std::span<const std::pair<std::string, DumpCheck>> checks) {
    const std::lock_guard lock(mutex_);
    if (!db_ || checks.empty())
        return;
    const int code = InCacheTransaction(db_, [&] {
        return StoreCacheRows(db_, kStore, checks.size(), [&](sqlite3_stmt* s, std::size_t row) {
            const auto& [path, check] = checks[row];
            sqlite3_bind_blob64(s, 1, path.data(), path.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, SignedBits(check.key.size));
            sqlite3_bind_int64(s, 3, check.key.modifiedNs);
            sqlite3_bind_int64(s, 4, SignedBits(check.key.inode));
            sqlite3_bind_int64(s, 5, check.key.changedNs);
            sqlite3_bind_int(s, 6, check.copierHeader ? 1 : 0);
            if (check.decided)
                sqlite3_bind_int(s, 7, static_cast<int>(check.mapping));
            else
                sqlite3_bind_null(s, 7);
            sqlite3_bind_int(s, 8, check.interleaved ? 1 : 0);
            BindOptional(s, 9, check.headerOffset);
            BindOptional(s, 10, check.checksum);
            BindOptional(s, 11, check.complement);
            BindOptional(s, 12, check.digest.computed);
            sqlite3_bind_int64(s, 13, check.digest.crc32);
            sqlite3_bind_text(s, 14, check.digest.md5.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 15, check.digest.sha1.c_str(), -1, SQLITE_TRANSIENT);
            if (check.copierHeader) {
                const DumpHashes& whole = check.digest.whole;
                sqlite3_bind_int64(s, 16, whole.crc32);
                sqlite3_bind_text(s, 17, whole.md5.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 18, whole.sha1.c_str(), -1, SQLITE_TRANSIENT);
            } else {
                for (int column = 16; column <= 18; ++column)
                    sqlite3_bind_null(s, column); // a reset keeps the row before's
            }
        });
    });
    if (code != SQLITE_OK)
        failed(code);
}

} // namespace cartolux
