/*
 * Lends out a limited number of open walkers over one archive. take() prefers an idle handle still
 * short of the entry, opens another while the count allows, and otherwise waits for giveBack().
 * open_ counts idle and lent handles alike, so even a failed one must be given back, or its place
 * stays used.
 */
#include "archive/ArchiveHandles.h"

#include "archive/ArchiveEntry.h"

#include <algorithm>

namespace cartolux {

// With 200,000 entries to be held and 60,000 in the archive, three handles may be open; a larger
// archive still gets one.
ArchiveHandles::ArchiveHandles(std::string path, ArchiveUse use, std::size_t entries,
                               std::size_t mostEntriesHeld)
    : path_(std::move(path))
    , use_(use)
    , key_(QueryFileKey(path_))
    , mostHandles_(std::max<std::size_t>(mostEntriesHeld / std::max<std::size_t>(entries, 1), 1)) {}

std::unique_ptr<ArchiveHandle> ArchiveHandles::take(const ArchiveEntry& entry) {
    std::unique_lock held(mutex_);
    for (;;) {
        std::unique_ptr<ArchiveHandle>* best = nullptr;
        for (std::unique_ptr<ArchiveHandle>& handle : idle_)
            if (handle->ahead(entry) && (!best || handle->walked() > (*best)->walked()))
                best = &handle;
        if (best) {
            std::unique_ptr<ArchiveHandle> taken = std::move(*best);
            idle_.erase(idle_.begin() + (best - idle_.data()));
            return taken;
        }
        // Handles that have walked past the entry are of no use to it: one makes room.
        if (open_ == mostHandles_ && !idle_.empty()) {
            idle_.pop_back();
            --open_;
        }
        if (open_ < mostHandles_) {
            ++open_;
            // The place is already counted, so the archive can be opened without the lock.
            held.unlock();
            return std::make_unique<ArchiveHandle>(path_, use_);
        }
        returned_.wait(held);
    }
}

void ArchiveHandles::keep(std::unique_ptr<ArchiveHandle> handle) {
    const std::lock_guard held(mutex_);
    if (handle && handle->error() == 0 && open_ < mostHandles_) {
        idle_.push_back(std::move(handle));
        ++open_;
    }
}

void ArchiveHandles::giveBack(std::unique_ptr<ArchiveHandle> handle) {
    if (!handle)
        return;
    const std::lock_guard held(mutex_);
    if (handle->error() == 0)
        idle_.push_back(std::move(handle));
    else
        --open_;
    returned_.notify_one();
}

} // namespace cartolux
