#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cartolux {

class WritableRomFile;

// Whether the open file is exactly the image of that SHA-1, at the length it was opened with:
// what tells, right after a write, that no other program wrote the file meanwhile.
[[nodiscard]] bool IsExactly(WritableRomFile& rom, const std::string& sha1);

// The place a write is to go to, with the bytes around it read when the change began: should
// another program write the file in the meantime, they tell whether its write reached our place.
// They are read through the file itself, so a write seen there counts even before the file's
// times show it (as on a network share).
class WrittenPlace final {
public:
    WrittenPlace(WritableRomFile& rom, std::uint64_t offset, std::size_t size);

    // Right before the write: whether the bytes around are still those read at the start.
    [[nodiscard]] bool unchanged(WritableRomFile& rom) const;

    // After a write another program raced: once its write under way has had a moment to land,
    // puts `old` back where our `written` bytes are still there and nothing around them changed.
    // Where its write came near ours, the place is its own now and is left as it is.
    void putBackIfAlone(WritableRomFile& rom, std::span<const std::uint8_t> written,
                        std::span<const std::uint8_t> old) const;

private:
    std::vector<std::uint8_t> now(WritableRomFile& rom) const;

    std::uint64_t offset_;
    std::uint64_t from_; // where the bytes around begin
    std::vector<std::uint8_t> around_;
};

} // namespace cartolux
