#pragma once

#include "dat/DatFile.h"
#include "dat/DumpHashes.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace cartolux {

// One rom entry of the DATs: which DAT, which game of it, which rom of the game.
struct DatEntry {
    std::size_t dat = 0;
    std::size_t game = 0;
    std::size_t rom = 0;

    auto operator<=>(const DatEntry&) const = default;
};

// The rom entries of one or more DAT files, found by the data without the copier header: by
// SHA-1 where the entry has one (DATs hold different games whose ROMs share a CRC32 and a
// size), else by CRC32 and size, else by MD5. An entry whose size is the whole file's (a DAT of
// headered dumps) is found by the hashes of the whole file as well.
class DatIndex final {
public:
    // Adds the file's games; false, with `error` saying why, when LoadDatFile cannot read it.
    bool load(const std::string& path, std::string* error = nullptr);
    void add(DatFile dat);

    [[nodiscard]] const std::vector<DatFile>& dats() const { return dats_; }
    [[nodiscard]] const DatGame& game(const DatEntry& entry) const;
    [[nodiscard]] const DatRom& rom(const DatEntry& entry) const;

    // Every entry a dump matches, in the order of the DATs and their games: by the hashes of
    // its data without a copier header, and by those of the whole file when it has one.
    [[nodiscard]] std::vector<DatEntry> matchesOf(const DumpHashes& data, std::uint64_t dataSize,
                                                  const DumpHashes* whole,
                                                  std::uint64_t wholeSize) const;

    [[nodiscard]] bool empty() const { return dats_.empty(); }

private:
    using Entries = std::vector<DatEntry>;
    void matchHashes(const DumpHashes& hashes, std::uint64_t size, bool whole,
                     Entries& found) const;

    std::vector<DatFile> dats_;
    std::unordered_map<std::string, Entries> bySha1_;
    std::map<std::pair<std::uint32_t, std::uint64_t>, Entries> byCrcAndSize_;
    std::unordered_map<std::string, Entries> byMd5_;
};

} // namespace cartolux
