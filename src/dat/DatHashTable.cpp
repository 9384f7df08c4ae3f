/*
 * Open addressing with linear probing; the slot count stays a power of two, as the mask needs.
 */
#include "dat/DatHashTable.h"

namespace cartolux {

void DatHashTable::put(Slot slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = slot.tag & mask;
    while (slots_[at].numberAfter != 0)
        at = (at + 1) & mask;
    slots_[at] = slot;
}

void DatHashTable::insert(std::uint64_t hash, std::uint32_t number) {
    // The 33rd number makes 66 > 64, so 64 slots become 128 and probes still end at an empty one.
    if ((count_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.numberAfter != 0)
                put(slot);
        }
    }
    put({number + 1, TagOf(hash)});
    ++count_;
}

} // namespace cartolux
