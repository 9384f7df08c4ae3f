/*
 * Names temporary files, records them in an SQLite register and removes those that a dead writer
 * left behind. Registering and unregistering each open the database for a single statement, with
 * the folder's device and inode and the file's name as the key. The sweep reads a folder's
 * registered names, tries to lock and delete each file, and drops the row once the file is gone.
 * Without a usable database the register does nothing and the sweep finds no names.
 */
#include "common/OwnTemporaries.h"

#include "common/CacheDatabase.h"
#include "common/ConfigDirectory.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace cartolux {

namespace {

constexpr std::string_view kPrefix = ".cartolux-";
constexpr std::size_t kRandomLetters = 6;
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kRegisterVersion = 1;
constexpr const char* kSchema =
    "DROP TABLE IF EXISTS temporaries;"
    "CREATE TABLE temporaries (device INTEGER NOT NULL, folder INTEGER NOT NULL,"
    " name BLOB NOT NULL, PRIMARY KEY (device, folder, name));";

// A folder as the register knows it: by its device and inode, however the path is spelt.
struct FolderKey {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Compares device first, then inode; the set of swept folders needs this order.
    friend auto operator<=>(const FolderKey&, const FolderKey&) = default;
};

std::optional<FolderKey> FolderKeyOf(const std::string& folder) {
    struct stat status {};
    // An empty folder means the current directory. stat follows symbolic links, so a link and the
    // folder it leads to give the same key.
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return FolderKey{static_cast<std::uint64_t>(status.st_dev),
                     static_cast<std::uint64_t>(status.st_ino)};
}

class Register final {
public:
    Register() {
        const std::string folder = DataDirectory();
        if (!folder.empty())
            db_ = OpenCacheDatabase(folder + "temporaries.sqlite", kSchema, kRegisterVersion);
    }
    ~Register() { sqlite3_close(db_); }
    Register(const Register&) = delete;
    Register& operator=(const Register&) = delete;

    // The statement must number its parameters as ?1 device, ?2 inode and ?3 name. The result of
    // the step is dropped, so a failed insert or delete goes unnoticed by the caller.
    void run(const char* sql, const FolderKey& folder, const std::string& name) {
        const CacheStatement statement =
            db_ ? PrepareCacheStatement(db_, sql) : CacheStatement(nullptr, &sqlite3_finalize);
        if (!statement)
            return;
        Bind(statement.get(), folder);
        // Bound as a blob because a file name is plain bytes, not necessarily UTF-8. SQLite never
        // treats a blob and a text as equal, so insert and delete must both bind it this way.
        sqlite3_bind_blob64(statement.get(), 3, name.data(), name.size(), SQLITE_TRANSIENT);
        (void)sqlite3_step(statement.get());
    }

    std::vector<std::string> namesIn(const FolderKey& folder) {
        std::vector<std::string> names;
        const CacheStatement statement =
            db_ ? PrepareCacheStatement(
                      db_, "SELECT name FROM temporaries WHERE device = ?1 AND folder = ?2")
                : CacheStatement(nullptr, &sqlite3_finalize);
        if (!statement)
            return names;
        Bind(statement.get(), folder);
        while (sqlite3_step(statement.get()) == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement.get(), 0));
            // A blob has no terminating NUL, so its length has to come from SQLite.
            names.emplace_back(bytes, bytes + sqlite3_column_bytes(statement.get(), 0));
        }
        return names;
    }

private:
    static void Bind(sqlite3_stmt* statement, const FolderKey& folder) {
        sqlite3_bind_int64(statement, 1, SignedBits(folder.device));
        sqlite3_bind_int64(statement, 2, SignedBits(folder.inode));
    }

    sqlite3* db_ = nullptr;
};

// Removes the temporary when no writer holds it: a living writer keeps it locked.
bool RemoveIfLeftOver(int folder, const std::string& name) {
    // O_NOFOLLOW refuses a symbolic link under this name, and O_NONBLOCK keeps the open from
    // hanging on a FIFO.
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // A file already gone counts as removed, so the caller drops its row; after any other error
    // the row stays.
    if (fd < 0)
        return errno == ENOENT;
    struct stat opened {};
    struct stat named {};
    bool removed = false;
    // The lock attempt fails at once while a writer holds the file. The name is looked up again
    // after locking, because it may have been renamed or reused since the open; only when inode
    // and device still match is it unlinked, with the lock still held.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
        removed = ::unlinkat(folder, name.c_str(), 0) == 0;
    ::close(fd);
    return removed;
}

} // namespace

std::string OwnTemporaryName() {
    static std::mutex lock;
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string name(kPrefix);
    // Each pick changes the engine that all threads share.
    const std::lock_guard held(lock);
    for (std::size_t i = 0; i < kRandomLetters; ++i)
        name += kLetters[pick(engine)];
    return name;
}

bool IsOwnTemporaryName(std::string_view name) {
    // The prefix has 10 characters, so a name has exactly 16: ".cartolux-aB3x9Z" passes, one
    // letter more or less does not.
    if (!name.starts_with(kPrefix) || name.size() != kPrefix.size() + kRandomLetters)
        return false;
    return name.substr(kPrefix.size()).find_first_not_of(kLetters) == std::string_view::npos;
}

void RegisterOwnTemporary(const std::string& folder, const std::string& name) {
    if (const std::optional<FolderKey> key = FolderKeyOf(folder))
        Register().run("INSERT OR IGNORE INTO temporaries VALUES (?1, ?2, ?3)", *key, name);
}

void UnregisterOwnTemporary(const std::string& folder, const std::string& name) {
    if (const std::optional<FolderKey> key = FolderKeyOf(folder))
        Register().run("DELETE FROM temporaries WHERE device = ?1 AND folder = ?2 AND name = ?3",
                       *key, name);
}

void SweepOwnTemporaries(const std::string& folder) {
    const std::optional<FolderKey> key = FolderKeyOf(folder);
    if (!key)
        return;
    static std::mutex lock;
    static std::set<FolderKey> swept;
    {
        const std::lock_guard held(lock);
        // The folder is marked before it is swept: a second thread returns at once, even while the
        // first still works, and a sweep that fails is not tried again in this process. The lock
        // covers only the set, so a slow folder does not hold up others.
        if (!swept.insert(*key).second)
            return;
    }
    Register known;
    const std::vector<std::string> names = known.namesIn(*key);
    if (names.empty())
        return;
    // The names are resolved against this one open directory, even if its path is renamed
    // meanwhile.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // A name without our pattern is passed over, which also rules out any with a slash. A file
    // still locked keeps its row, so a later process can try again.
    for (const std::string& name : names)
        if (IsOwnTemporaryName(name) && RemoveIfLeftOver(fd, name))
            known.run("DELETE FROM temporaries WHERE device = ?1 AND folder = ?2 AND name = ?3",
                      *key, name);
    ::close(fd);
}

} // namespace cartolux
