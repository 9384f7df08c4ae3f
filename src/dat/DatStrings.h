#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace cartolux {

// The texts of one DAT, each kept once: a game's description that is its name, a clone's
// parent, a status, stored in large blocks that never move, so what `keep` gives stays valid
// for the life of the store (moves included).
class DatStrings final {
public:
    DatStrings() = default;
    DatStrings(DatStrings&&) noexcept = default;
    DatStrings& operator=(DatStrings&&) noexcept = default;
    DatStrings(const DatStrings&) = delete;
    DatStrings& operator=(const DatStrings&) = delete;

    // The kept text: the same for the same text while the store shares texts.
    [[nodiscard]] const char* keep(std::string_view text);
    // Gives up finding texts kept before (the table that does costs memory); later texts are
    // kept apart.
    void stopSharing();

    // The text that `keep` gave; an empty text for nullptr.
    [[nodiscard]] static std::string_view View(const char* kept);
    // The empty text, shared by every store.
    [[nodiscard]] static const char* Empty();

    // What the blocks hold, in bytes.
    [[nodiscard]] std::size_t bytes() const { return bytes_; }

private:
    const char* store(std::string_view text);
    void grow();

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr; // the unused end of the last block
    std::size_t left_ = 0;
    std::size_t bytes_ = 0;
    // Open addressing, a power of two long: each kept text, and 32 bits of its hash, which also
    // say its place, so a search compares few texts and the table grows without hashing again.
    std::vector<const char*> table_;
    std::vector<std::uint32_t> tags_;
    std::size_t shared_ = 0; // texts in the table
    bool sharing_ = true;
};

} // namespace cartolux
