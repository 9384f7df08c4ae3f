#include "dat/DatIndex.h"

#include <algorithm>

namespace cartolux {

bool DatIndex::load(const std::string& path, std::string* error) {
    DatLoad loaded = LoadDatFile(path);
    if (!loaded.dat) {
        if (error)
            *error = std::move(loaded.error);
        return false;
    }
    add(std::move(*loaded.dat));
    return true;
}

void DatIndex::add(DatFile dat) {
    const std::size_t datIndex = dats_.size();
    for (std::size_t g = 0; g < dat.games.size(); ++g) {
        const std::vector<DatRom>& roms = dat.games[g].roms;
        for (std::size_t r = 0; r < roms.size(); ++r) {
            const DatRom& rom = roms[r];
            const DatEntry entry{datIndex, g, r};
            if (!rom.sha1.empty())
                bySha1_[rom.sha1].push_back(entry);
            else if (rom.crc32 && rom.size)
                byCrcAndSize_[{*rom.crc32, *rom.size}].push_back(entry);
            else if (!rom.md5.empty())
                byMd5_[rom.md5].push_back(entry);
        }
    }
    dats_.push_back(std::move(dat));
}

const DatGame& DatIndex::game(const DatEntry& entry) const {
    return dats_.at(entry.dat).games.at(entry.game);
}

const DatRom& DatIndex::rom(const DatEntry& entry) const {
    return game(entry).roms.at(entry.rom);
}

void DatIndex::matchHashes(const DumpHashes& hashes, std::uint64_t size, bool whole,
                           Entries& found) const {
    // By the whole file's hashes only entries of the whole file's size, or of none given.
    const auto take = [&](const auto& map, const auto& key) {
        const auto at = map.find(key);
        if (at == map.end())
            return;
        for (const DatEntry& entry : at->second) {
            const std::optional<std::uint64_t>& entrySize = rom(entry).size;
            if (!whole || !entrySize || *entrySize == size)
                found.push_back(entry);
        }
    };
    take(bySha1_, hashes.sha1);
    take(byCrcAndSize_, std::pair{hashes.crc32, size});
    take(byMd5_, hashes.md5);
}

std::vector<DatEntry> DatIndex::matchesOf(const DumpHashes& data, std::uint64_t dataSize,
                                          const DumpHashes* whole, std::uint64_t wholeSize) const {
    Entries found;
    matchHashes(data, dataSize, false, found);
    if (whole)
        matchHashes(*whole, wholeSize, true, found);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace cartolux
