#pragma once

#include "verify/DumpCheck.h"

#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace cartolux {

// A file renamed: what is known of it under its old path and key goes to its new ones.
struct CacheCarry {
    std::string from;
    FileKey fromKey;
    std::string to;
    FileKey toKey; // a rename changes the status change time
};

// $XDG_CACHE_HOME/cartolux/verify.sqlite, or ~/.cache/cartolux/verify.sqlite.
[[nodiscard]] std::string VerifyCacheFile();

// Earlier reads of dump files, so an unchanged file is never read twice. A file counts as
// unchanged while its path, size, modification and change times (ns) and inode are the same.
// The cache only ever saves work: a broken database of ours is made afresh; a locked or
// unusable one, a link, or a file that is no cache of ours is left alone and the cache is off;
// and nothing it fails at reaches the caller. Safe to share
// between threads.
class VerifyCache final {
public:
    explicit VerifyCache(const std::string& file = VerifyCacheFile());
    ~VerifyCache();
    VerifyCache(const VerifyCache&) = delete;
    VerifyCache& operator=(const VerifyCache&) = delete;

    [[nodiscard]] bool enabled() const;

    [[nodiscard]] std::optional<DumpCheck> find(const std::string& path, const FileKey& key);
    // The same for many files in one read of the database, as a folder asks for all of its
    // files: a lookup each would lock and unlock the file each time. Each check found is handed
    // to `found` with the file's place in `files`, in no particular order.
    using FoundCheck = std::function<void(std::size_t place, DumpCheck check)>;
    void findAll(std::span<const std::pair<std::string, FileKey>> files, const FoundCheck& found);

    // Drops what is known of the file: after a write of our own, which a file system with
    // coarse modification times (FAT) may not tell from no change.
    void forget(const std::string& path);

    // Takes what is known of each renamed file (and of the entries of an archive) to its new
    // path, in one transaction, while it was known of the file as it was: a renamed folder of
    // checked files is not read again.
    void carry(std::span<const CacheCarry> moves);

    // Keeps the checks, under their paths, in one transaction.
    void store(std::span<const std::pair<std::string, DumpCheck>> checks);

private:
    std::optional<DumpCheck> findHeld(const std::string& path, const FileKey& key);
    // Finds the files at `asked`, all below `folder` and in the order of their paths, in one
    // pass over the folder's rows; gives how many of them it settled, found or not. A pass
    // that meets more rows of other files than were asked for ends early.
    std::size_t findInFolder(std::string_view folder, std::span<const std::size_t> asked,
                             std::span<const std::pair<std::string, FileKey>> files,
                             const FoundCheck& found);
    void close();
    void failed(int code);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* rowsBelow_ = nullptr;
};

} // namespace cartolux
