#include "common/CacheDatabase.h"

#include "common/ConfigDirectory.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

namespace {

// A cache held by another process is passed by rather than waited for.
constexpr int kBusyTimeoutMs = 200;

enum class Opening { Opened, Broken, Unusable };

bool IsBroken(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int UserVersion(sqlite3* db, int* version) {
    const CacheStatement statement = PrepareCacheStatement(db, "PRAGMA user_version");
    if (!statement)
        return sqlite3_errcode(db);
    const int step = sqlite3_step(statement.get());
    if (step != SQLITE_ROW)
        return step;
    *version = sqlite3_column_int(statement.get(), 0);
    return SQLITE_OK;
}

void RemoveDatabase(const std::string& file) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        ::unlink((file + suffix).c_str());
}

Opening Open(const std::string& file, const std::string& schema, int version, sqlite3** db) {
    if (sqlite3_open_v2(file.c_str(), db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(*db);
        *db = nullptr;
        return Opening::Unusable;
    }
    sqlite3_busy_timeout(*db, kBusyTimeoutMs);
    int found = 0;
    int code = UserVersion(*db, &found);
    if (code == SQLITE_OK && found != version) {
        const std::string script =
            schema + std::string("PRAGMA user_version = ") + std::to_string(version);
        code = sqlite3_exec(*db, script.c_str(), nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK)
        return Opening::Opened;
    sqlite3_close(*db);
    *db = nullptr;
    // A busy cache is someone else's and no reason to throw it away.
    return IsBroken(code) ? Opening::Broken : Opening::Unusable;
}

} // namespace

void MakeFolderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return;
    const std::string folder = file.substr(0, slash);
    MakeFolderOf(folder);
    ::mkdir(folder.c_str(), 0700);
}

std::string CacheFile(const std::string& name) {
    const std::string folder = CacheDirectory();
    return folder.empty() ? "" : folder + name;
}

sqlite3* OpenCacheDatabase(const std::string& file, const std::string& schema, int version) {
    if (file.empty())
        return nullptr;
    MakeFolderOf(file);
    sqlite3* db = nullptr;
    if (Open(file, schema, version, &db) == Opening::Broken) {
        RemoveDatabase(file);
        Open(file, schema, version, &db);
    }
    return db;
}

CacheStatement PrepareCacheStatement(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        statement = nullptr;
    return {statement, &sqlite3_finalize};
}

int InCacheTransaction(sqlite3* db, const std::function<int()>& work) {
    if (const int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr))
        return code;
    int code = work();
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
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
