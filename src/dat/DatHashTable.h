#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cartolux {

// Numbers found by a hash of their key, eight bytes each in a table at most half full. Only 32
// bits of the hash are kept: a caller checks each number found against its own key, since
// numbers of other keys can share them (and the numbers of one key are all found).
class DatHashTable final {
public:
    void insert(std::uint64_t hash, std::uint32_t number);

    // Calls `visit(number)` for each number inserted under `hash`, in no set order.
    template <typename Visit> void find(std::uint64_t hash, Visit&& visit) const {
        if (slots_.empty())
            return;
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = TagOf(hash);
        for (std::size_t at = tag & mask; slots_[at].numberAfter != 0; at = (at + 1) & mask) {
            if (slots_[at].tag == tag)
                visit(slots_[at].numberAfter - 1);
        }
    }

private:
    struct Slot {
        std::uint32_t numberAfter = 0; // the number plus one; 0 for an empty slot
        std::uint32_t tag = 0;         // the kept bits of the hash, which also say its place
    };

    static std::uint32_t TagOf(std::uint64_t hash) {
        return static_cast<std::uint32_t>(hash ^ (hash >> 32));
    }
    void put(Slot slot);

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// A good spread of a key that is not random already, as CRC32 and size together are not.
[[nodiscard]] constexpr std::uint64_t MixBits(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ull;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

} // namespace cartolux
