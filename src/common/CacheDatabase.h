#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace cartolux {

// The folder of the program's cache files, with the file's name: "" when there is no home.
[[nodiscard]] std::string CacheFile(const std::string& name);

// Makes the folders the file lies in, each only for the user, as far as they are missing.
void MakeFolderOf(const std::string& file);

// Who keeps two threads from using one connection at once: SQLite, with a lock taken in every
// call, or the cache itself, which holds a lock of its own around each use and is spared
// SQLite's.
enum class CacheLocking { BySqlite, ByCaller };

// Opens one SQLite file of the cache with its tables at `version`, making its folder. A file of
// another version gets `schema` run anew (which drops what it replaces) and a broken one is
// removed and made afresh; nothing (nullptr) when it cannot be used, as when another process
// holds it locked: a cache only ever saves work.
[[nodiscard]] sqlite3* OpenCacheDatabase(const std::string& file, const std::string& schema,
                                         int version,
                                         CacheLocking locking = CacheLocking::BySqlite);

using CacheStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// Empty when the statement cannot be made.
[[nodiscard]] CacheStatement PrepareCacheStatement(sqlite3* db, const char* sql);

// The integer the first row of `sql` begins with, in `value`: the SQLite code it failed with,
// SQLITE_OK once read.
[[nodiscard]] int QueryCacheInteger(sqlite3* db, const char* sql, int* value);

// How a write transaction keeps others out: from writing (Immediate), or also from reading
// (Exclusive), as where a file is checked and made in one step.
enum class TransactionLock { Immediate, Exclusive };

// Runs `work` in one write transaction, committed when it gives SQLITE_OK and rolled back when
// it or the commit fails: the SQLite code of the failure, SQLITE_OK once committed. The
// system's errno of a failed read or write goes to `systemError` when given, taken before the
// rollback can overwrite it.
[[nodiscard]] int InCacheTransaction(sqlite3* db, const std::function<int()>& work,
                                     TransactionLock lock = TransactionLock::Immediate,
                                     int* systemError = nullptr);

// Why an SQLite call failed, in words: a full disk as the system says it ("No space left on
// device"), an I/O failure by the system's errno where there is one, else SQLite's words.
[[nodiscard]] std::string DatabaseFailureText(int code, int systemError = 0);

// Whether a database's header carries the application id `id`, read from the file itself
// (never through a link): what tells a database of ours that SQLite cannot open any more.
[[nodiscard]] bool CarriesApplicationId(const std::string& file, std::uint32_t id);

// A failure that says the file is damaged, not busy or full.
[[nodiscard]] bool IsDamagedDatabaseFailure(int code);

// Prepares `sql` and steps it once for each of `count` rows, `bind` binding row i: stops at the
// first failure and gives its SQLite code, SQLITE_OK once every row is stored.
[[nodiscard]] int StoreCacheRows(sqlite3* db, const char* sql, std::size_t count,
                                 const std::function<void(sqlite3_stmt*, std::size_t)>& bind);

// A failure after which the cache is still good: another process holds it for the moment.
[[nodiscard]] bool IsPassingCacheFailure(int code);

// SQLite keeps 64-bit integers signed; the bits go in and come out unchanged.
[[nodiscard]] inline std::int64_t SignedBits(std::uint64_t value) {
    return static_cast<std::int64_t>(value);
}
[[nodiscard]] inline std::uint64_t UnsignedBits(std::int64_t value) {
    return static_cast<std::uint64_t>(value);
}

} // namespace cartolux
