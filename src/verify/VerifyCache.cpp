#include "verify/VerifyCache.h"

#include "common/CacheDatabase.h"

#include <cerrno>
#include <memory>
#include <sqlite3.h>

namespace cartolux {

namespace {

// Raised whenever the table changes, so an older cache is made afresh.
constexpr int kSchemaVersion = 5;

constexpr const char* kSchema =
    "DROP TABLE IF EXISTS checks;"
    "CREATE TABLE checks ("
    " path BLOB PRIMARY KEY, size INTEGER, mtime_ns INTEGER,"
    " inode INTEGER, ctime_ns INTEGER, copier INTEGER, mapping INTEGER,"
    " interleaved INTEGER, header_offset INTEGER, checksum INTEGER, complement INTEGER,"
    " computed INTEGER, crc32 INTEGER, md5 TEXT, sha1 TEXT,"
    " whole_crc32 INTEGER, whole_md5 TEXT, whole_sha1 TEXT);";

constexpr const char* kFind =
    "SELECT copier, mapping, interleaved, header_offset, checksum, complement, computed, crc32,"
    " md5, sha1, whole_crc32, whole_md5, whole_sha1"
    " FROM checks WHERE path = ?1 AND size = ?2 AND mtime_ns = ?3 AND inode = ?4"
    " AND ctime_ns = ?5";

constexpr const char* kStore =
    "INSERT OR REPLACE INTO checks VALUES"
    " (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)";

std::uint64_t Unsigned(sqlite3_stmt* statement, int column) {
    return UnsignedBits(sqlite3_column_int64(statement, column));
}

// A column that is NULL for a file too short to hold a header.
template <typename T> std::optional<T> Optional(sqlite3_stmt* statement, int column) {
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

std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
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

std::vector<std::optional<DumpCheck>>
VerifyCache::findAll(std::span<const std::pair<std::string, FileKey>> files) {
    const std::lock_guard lock(mutex_);
    std::vector<std::optional<DumpCheck>> found;
    found.reserve(files.size());
    // One read transaction; should it not begin, each lookup is its own as in find().
    const bool together = db_ && sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& [path, key] : files)
        found.push_back(findHeld(path, key));
    if (together && db_)
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    return found;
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
    sqlite3_bind_blob64(s, 1, path.data(), path.size(), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, SignedBits(key.size));
    sqlite3_bind_int64(s, 3, key.modifiedNs);
    sqlite3_bind_int64(s, 4, SignedBits(key.inode));
    sqlite3_bind_int64(s, 5, key.changedNs);
    const int step = sqlite3_step(s);
    if (step != SQLITE_ROW) {
        if (step != SQLITE_DONE)
            failed(step);
        return std::nullopt;
    }
    DumpCheck check;
    check.key = key;
    check.copierHeader = sqlite3_column_int(s, 0) != 0;
    // NULL where the reading decided nothing, and the mapping is LoROM's.
    const std::optional<int> mapping = Optional<int>(s, 1);
    if (mapping && (*mapping < 0 || *mapping >= static_cast<int>(kScoredMappings.size())))
        return std::nullopt;
    check.decided = mapping.has_value();
    check.mapping = kScoredMappings[static_cast<std::size_t>(mapping.value_or(0))];
    check.interleaved = sqlite3_column_int(s, 2) != 0;
    check.headerOffset = Optional<std::uint64_t>(s, 3);
    check.checksum = Optional<std::uint16_t>(s, 4);
    check.complement = Optional<std::uint16_t>(s, 5);
    check.digest.computed = Optional<std::uint16_t>(s, 6);
    check.digest.crc32 = static_cast<std::uint32_t>(Unsigned(s, 7));
    check.digest.md5 = Text(s, 8);
    check.digest.sha1 = Text(s, 9);
    // Kept only for a file with a copier header; without one the whole file is the data.
    check.digest.whole = {check.digest.crc32, check.digest.md5, check.digest.sha1};
    if (check.copierHeader)
        check.digest.whole = {static_cast<std::uint32_t>(Unsigned(s, 10)), Text(s, 11),
                              Text(s, 12)};
    return check;
}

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
