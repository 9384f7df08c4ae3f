#pragma once

#include "archive/ArchiveHandle.h"
#include "common/FileKey.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace cartolux {

struct ArchiveEntry;

// The open handles of one archive, shared by threads that each read a run of its entries in the
// order they stand. A run takes the handle that has walked furthest short of its first entry, so
// no handle walks from the archive's start more often than it must, and gives it back after.
// Each handle holds the library's record of every entry, some 200 bytes each: no more than
// `mostEntriesHeld` of them are held at once, a run waiting for a handle when they would be.
class ArchiveHandles final {
public:
    ArchiveHandles(std::string path, ArchiveUse use, std::size_t entries,
                   std::size_t mostEntriesHeld = kMostEntriesHeld);
    ArchiveHandles(const ArchiveHandles&) = delete;
    ArchiveHandles& operator=(const ArchiveHandles&) = delete;

    const std::string& path() const { return path_; }
    // The archive's key as it was when the handles were made; nothing when it could not be
    // asked or is no regular file.
    const std::optional<FileKey>& key() const { return key_; }

    // A handle that can walk on to `entry`: an idle one, or one opened afresh.
    [[nodiscard]] std::unique_ptr<ArchiveHandle> take(const ArchiveEntry& entry);
    // Kept for the next run, unless it failed.
    void giveBack(std::unique_ptr<ArchiveHandle> handle);
    // A handle of the archive opened elsewhere, kept as if it were one of these.
    void keep(std::unique_ptr<ArchiveHandle> handle);

    static constexpr std::size_t kMostEntriesHeld = 200'000;

private:
    const std::string path_;
    const ArchiveUse use_;
    const std::optional<FileKey> key_;
    const std::size_t mostHandles_;

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<ArchiveHandle>> idle_;
    std::size_t open_ = 0; // idle and taken
};

} // namespace cartolux
