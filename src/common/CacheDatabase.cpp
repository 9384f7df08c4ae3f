#include "common/CacheDatabase.h"

#include "common/ConfigDirectory.h"
#include "common/Folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

namespace {

// A cache held by another process is passed by rather than waited for.
constexpr int kBusyTimeoutMs = 200;

// "CLUX" in the database's header says the file is ours to empty and make again.
constexpr std::uint32_t kApplicationId = 0x434C5558;

// The header's fields, as the file format gives them.
constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kApplicationIdAt = 68;
constexpr char kMagic[] = "SQLite format 3";

enum class Opening { Opened, Broken, Unusable };

// Whose the file at the cache's name is, told before SQLite opens it. Unreachable: it cannot be
// looked at (no permission), so it is passed by like a cache that cannot be made.
enum class Owner { Us, Other, Unreachable };

// What the first bytes of the file at `file` are, never through a link.
struct FileHeader {
    int error = 0; // of the open: ENOENT for no file, ELOOP for a link
    bool regular = false;
    std::uint64_t size = 0;
    unsigned char bytes[kHeaderSize] = {};
    std::size_t got = 0;
};

FileHeader HeaderOf(const std::string& file) {
    FileHeader header;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        header.error = errno;
        return header;
    }
    struct stat status {};
    header.regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    header.size = header.regular ? static_cast<std::uint64_t>(status.st_size) : 0;
    const ssize_t got = header.size > 0 ? ::read(fd, header.bytes, sizeof header.bytes) : 0;
    header.got = got > 0 ? static_cast<std::size_t>(got) : 0;
    ::close(fd);
    return header;
}

bool IsSqliteHeader(const FileHeader& header) {
    return header.got >= sizeof kMagic && std::memcmp(header.bytes, kMagic, sizeof kMagic) == 0;
}

std::uint32_t BigEndianAt(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

std::uint32_t ApplicationIdOf(const FileHeader& header) {
    return header.got == kHeaderSize ? BigEndianAt(header.bytes + kApplicationIdAt) : 0;
}

// A missing or empty file is ours to make; a link, anything but a regular file, or a file that
// is no SQLite database is someone else's, and so is a database with another program's mark.
// One without a mark is told apart only under SQLite's lock, as another first use may be
// making it.
Owner OwnerOf(const std::string& file) {
    const FileHeader header = HeaderOf(file);
    if (header.error != 0)
        return header.error == ENOENT  ? Owner::Us
               : header.error == ELOOP ? Owner::Other
                                       : Owner::Unreachable;
    if (!header.regular)
        return Owner::Other;
    if (header.size == 0)
        return Owner::Us;
    if (!IsSqliteHeader(header))
        return Owner::Other;
    const std::uint32_t id = ApplicationIdOf(header);
    return id == kApplicationId || id == 0 ? Owner::Us : Owner::Other;
}

// A database without our mark is ours only when it holds no table, or is an older cache of
// ours: a version set and no table but those our schema makes.
bool UnmarkedIsOurs(sqlite3* db, const std::string& schema, int version) {
    const CacheStatement tables =
        PrepareCacheStatement(db, "SELECT name FROM sqlite_schema WHERE type = 'table'");
    if (!tables)
        return false;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(tables.get())) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0));
        if (version == 0 || !name ||
            schema.find("CREATE TABLE " + std::string(name) + " (") == std::string::npos)
            return false;
    }
    return step == SQLITE_DONE;
}

void RemoveDatabase(const std::string& file) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        ::unlink((file + suffix).c_str());
}

// Tells, under one exclusive lock, whether the database is ours and makes its tables when they
// are missing or of another version: a second first use waits for the first and then finds
// them made. An unmarked database that is not ours after all is left untouched (`foreign`).
int CheckAndMake(sqlite3* db, const std::string& schema, int version, bool& foreign) {
    return InCacheTransaction(
        db,
        [&] {
            int id = 0;
            int found = 0;
            if (const int code = QueryCacheInteger(db, "PRAGMA application_id", &id))
                return code;
            if (const int code = QueryCacheInteger(db, "PRAGMA user_version", &found))
                return code;
            if (static_cast<std::uint32_t>(id) == kApplicationId && found == version)
                return SQLITE_OK;
            if (static_cast<std::uint32_t>(id) != kApplicationId &&
                (id != 0 || !UnmarkedIsOurs(db, schema, found))) {
                foreign = true;
                return SQLITE_OK;
            }
            const std::string script = schema +
                                       "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                       "; PRAGMA user_version = " + std::to_string(version);
            return sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr);
        },
        TransactionLock::Exclusive);
}

// Opens the file, never through a link, and readies its tables.
Opening Open(const std::string& file, const std::string& schema, int version, CacheLocking locking,
             bool& foreign, sqlite3** db) {
    const int threads =
        locking == CacheLocking::BySqlite ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | threads | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(*db);
        *db = nullptr;
        return Opening::Unusable;
    }
    sqlite3_busy_timeout(*db, kBusyTimeoutMs);
    int id = 0;
    int found = 0;
    int code = QueryCacheInteger(*db, "PRAGMA application_id", &id);
    if (code == SQLITE_OK)
        code = QueryCacheInteger(*db, "PRAGMA user_version", &found);
    // The usual case needs no write lock: ours, at this version.
    if (code == SQLITE_OK && (static_cast<std::uint32_t>(id) != kApplicationId || found != version))
        code = CheckAndMake(*db, schema, version, foreign);
    // The version is in the file's header; the tables' own pages show whether it is whole.
    if (code == SQLITE_OK && !foreign)
        code = QueryCacheInteger(*db, "SELECT count(*) FROM sqlite_schema", &found);
    if (!foreign && code == SQLITE_OK)
        return Opening::Opened;
    sqlite3_close(*db);
    *db = nullptr;
    // A busy cache is someone else's and no reason to throw it away.
    return IsDamagedDatabaseFailure(code) ? Opening::Broken : Opening::Unusable;
}

void SayLeftAlone(const std::string& file) {
    std::fprintf(stderr,
                 "cartolux: %s is a link or no cache of ours; it is left alone and not used\n",
                 file.c_str());
}

} // namespace

void MakeFolderOf(const std::string& file) {
    (void)MakeFolders(FolderOf(file));
}

std::string CacheFile(const std::string& name) {
    const std::string folder = CacheDirectory();
    return folder.empty() ? "" : folder + name;
}

sqlite3* OpenCacheDatabase(const std::string& file, const std::string& schema, int version,
                           CacheLocking locking) {
    if (file.empty())
        return nullptr;
    MakeFolderOf(file);
    const Owner owner = OwnerOf(file);
    if (owner == Owner::Unreachable)
        return nullptr;
    bool foreign = owner == Owner::Other;
    sqlite3* db = nullptr;
    if (!foreign && Open(file, schema, version, locking, foreign, &db) == Opening::Broken &&
        !foreign) {
        // Only a file that says it is ours is thrown away when broken.
        if (!CarriesApplicationId(file, kApplicationId)) {
            SayLeftAlone(file);
            return nullptr;
        }
        RemoveDatabase(file);
        Open(file, schema, version, locking, foreign, &db);
    }
    if (foreign)
        SayLeftAlone(file);
    return db;
}

int QueryCacheInteger(sqlite3* db, const char* sql, int* value) {
    const CacheStatement statement = PrepareCacheStatement(db, sql);
    if (!statement)
        return sqlite3_errcode(db);
    const int step = sqlite3_step(statement.get());
    if (step != SQLITE_ROW)
        return step;
    *value = sqlite3_column_int(statement.get(), 0);
    return SQLITE_OK;
}

CacheStatement PrepareCacheStatement(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        statement = nullptr;
    return {statement, &sqlite3_finalize};
}

int InCacheTransaction(sqlite3* db, const std::function<int()>& work, TransactionLock lock,
                       int* systemError) {
    const char* begin = lock == TransactionLock::Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
    int code = sqlite3_exec(db, begin, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        code = work();
        if (code == SQLITE_OK)
            code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (code != SQLITE_OK && systemError)
        *systemError = sqlite3_system_errno(db);
    // SQLite has rolled back already after some failures, a full disk among them.
    if (code != SQLITE_OK && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
}

std::string DatabaseFailureText(int code, int systemError) {
    if ((code & 0xFF) == SQLITE_FULL)
        return std::strerror(ENOSPC);
    if (((code & 0xFF) == SQLITE_IOERR || (code & 0xFF) == SQLITE_CANTOPEN) && systemError != 0)
        return std::strerror(systemError);
    return sqlite3_errstr(code);
}

bool CarriesApplicationId(const std::string& file, std::uint32_t id) {
    const FileHeader header = HeaderOf(file);
    return header.regular && IsSqliteHeader(header) && ApplicationIdOf(header) == id;
}

bool IsDamagedDatabaseFailure(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int StoreCacheRows(sqlite3* db, const char* sql, std::size_t count,
                   const std::function<void(sqlite3_stmt*, std::size_t)>& bind) {
    const CacheStatement statement = PrepareCacheStatement(db, sql);
    if (!statement)
        return sqlite3_errcode(db);
    sqlite3_stmt* s = statement.get();
    for (std::size_t row = 0; row < count; ++row) {
        sqlite3_reset(s);
        bind(s, row);
        if (const int step = sqlite3_step(s); step != SQLITE_DONE)
            return step;
    }
    return SQLITE_OK;
}

bool IsPassingCacheFailure(int code) {
    return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED;
}

} // namespace cartolux
