#pragma once

#include "dat/DatFile.h"
#include "dat/DatHashTable.h"
#include "dat/DumpHashes.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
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
    // Adds the DATs of the file (one, or each of an archive); false, with `error` saying why,
    // when LoadDatFiles cannot read them, and then adds none.
    bool load(const std::string& path, std::string* error = nullptr);
    void add(DatFile dat);

    [[nodiscard]] const std::vector<DatFile>& dats() const { return dats_; }
    [[nodiscard]] const DatGame& game(const DatEntry& entry) const;
    [[nodiscard]] const DatRom& rom(const DatEntry& entry) const;

    // The entries of all the DATs numbered from 0, in the order of the DATs and their games.
    [[nodiscard]] std::size_t entryCount() const { return entryCount_; }
    [[nodiscard]] std::size_t numberOf(const DatEntry& entry) const;
    [[nodiscard]] DatEntry entryAt(std::size_t number) const;

    // Every entry a dump matches, in the order of the DATs and their games: by the hashes of
    // its data without a copier header, and by those of the whole file when it has one.
    [[nodiscard]] std::vector<DatEntry> matchesOf(const DumpHashesView& data,
                                                  std::uint64_t dataSize,
                                                  const std::optional<DumpHashesView>& whole,
                                                  std::uint64_t wholeSize) const;
    // The same as entry numbers, in their order, into `numbers` (emptied first): a caller that
    // matches many dumps keeps one vector for all.
    void matchNumbers(const DumpHashesView& data, std::uint64_t dataSize,
                      const std::optional<DumpHashesView>& whole, std::uint64_t wholeSize,
                      std::vector<std::size_t>& numbers) const;

    [[nodiscard]] bool empty() const { return dats_.empty(); }

private:
    [[nodiscard]] std::size_t datOf(std::size_t number) const;
    [[nodiscard]] const DatRom& romNumbered(std::size_t number) const;
    void matchHashes(const DumpHashesView& hashes, std::uint64_t size, bool whole,
                     std::vector<std::size_t>& found) const;

    std::vector<DatFile> dats_;
    std::vector<std::size_t> firstNumber_; // of each DAT's entries
    std::size_t entryCount_ = 0;
    DatHashTable bySha1_;
    DatHashTable byCrcAndSize_;
    DatHashTable byMd5_;
};

} // namespace cartolux
