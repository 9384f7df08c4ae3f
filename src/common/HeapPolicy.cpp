/*
 * Fixes the allocator's mmap threshold, which also switches off its dynamic adjustment.
 */
#include "common/HeapPolicy.h"

#include <malloc.h>

namespace cartolux {

namespace {
constexpr int kLargeBlock = 256 * 1024;
}

void ReturnLargeBlocksToTheSystem() {
    ::mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}

} // namespace cartolux
