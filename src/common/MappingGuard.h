#pragma once

#include <cstddef>

namespace cartolux {

// Keeps a read-only file mapping readable when another program shrinks its file: a read past
// the new end would raise SIGBUS and end the process. While the guard lives, such a page (or
// one the storage failed to read) reads as zeros instead, and the guard says a page was lost.
class MappingGuard final {
public:
    MappingGuard(const void* begin, std::size_t length);
    ~MappingGuard();
    MappingGuard(const MappingGuard&) = delete;
    MappingGuard& operator=(const MappingGuard&) = delete;

    // Whether the range is guarded: false when too many are at once.
    [[nodiscard]] bool guarding() const { return slot_ >= 0; }

    // Whether a page of the range could not be read since the guard began.
    [[nodiscard]] bool lostPages() const;

private:
    int slot_ = -1;
};

} // namespace cartolux
