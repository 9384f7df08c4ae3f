/*
 * Files each rom entry under one key and finds the entries a dump matches. add() numbers entries
 * onward across the DATs and notes each DAT's first number, which is how a number leads back to
 * its DAT, game and rom. The tables only propose numbers by hash; matchHashes() compares the full
 * key before it takes one. matchNumbers() joins the finds for the data and for the whole file, and
 * matchesOf() turns them into entries.
 */
#include "dat/DatIndex.h"

#include "common/HexText.h"
#include "dat/DatLoad.h"

#include <algorithm>
#include <cstring>

namespace cartolux {

namespace {

// A digest's first bytes are as random as a hash gets.
template <std::size_t N> std::uint64_t HashOf(const std::array<std::uint8_t, N>& digest) {
    // Eight bytes are there to copy even in the shortest digest used, MD5 with 16.
    std::uint64_t hash = 0;
    std::memcpy(&hash, digest.data(), sizeof hash);
    return hash;
}

std::uint64_t HashOf(std::uint32_t crc32, std::uint64_t size) {
    return MixBits(MixBits(size) ^ crc32);
}

template <std::size_t N> std::optional<std::array<std::uint8_t, N>> DigestOf(std::string_view hex) {
    std::array<std::uint8_t, N> digest;
    if (!ReadHex(hex, digest))
        return std::nullopt;
    return digest;
}

} // namespace

bool DatIndex::load(const std::string& path, std::string* error) {
    DatLoad loaded = LoadDatFiles(path);
    if (!loaded.error.empty()) {
        if (error)
            *error = std::move(loaded.error);
        return false;
    }
    for (DatFile& dat : loaded.dats)
        add(std::move(dat));
    return true;
}

void DatIndex::add(DatFile dat) {
    const std::span<const DatRom> roms = dat.roms();
    for (std::size_t r = 0; r < roms.size(); ++r) {
        const DatRom& rom = roms[r];
        // Entries skipped below use up a number too, so that a number less its DAT's first is
        // always the rom's place in that DAT.
        const auto number = static_cast<std::uint32_t>(entryCount_ + r);
        // Whatever hashes an entry never dumped carries, no file is it.
        if (rom.noDump())
            continue;
        // An entry goes into one table at most. One with a SHA-1 is therefore not found by CRC32
        // or MD5, even when the dump comes without a SHA-1.
        if (const std::optional<Sha1Digest> sha1 = rom.sha1())
            bySha1_.insert(HashOf(*sha1), number);
        else if (rom.crc32() && rom.size())
            byCrcAndSize_.insert(HashOf(*rom.crc32(), *rom.size()), number);
        else if (const std::optional<Md5Digest> md5 = rom.md5())
            byMd5_.insert(HashOf(*md5), number);
    }
    // Noted before the count grows: DATs of 3 and 2 entries give first numbers 0 and 3 and a count
    // of 5.
    firstNumber_.push_back(entryCount_);
    entryCount_ += roms.size();
    dats_.push_back(std::move(dat));
}

const DatGame& DatIndex::game(const DatEntry& entry) const {
    return dats_.at(entry.dat).games()[entry.game];
}

const DatRom& DatIndex::rom(const DatEntry& entry) const {
    return game(entry).roms()[entry.rom];
}

// All roms of a DAT lie in one array, game after game, so the distance from its start is the rom's
// number within the DAT.
std::size_t DatIndex::numberOf(const DatEntry& entry) const {
    return firstNumber_[entry.dat] +
           static_cast<std::size_t>(&rom(entry) - dats_[entry.dat].roms().data());
}

// Finds the first DAT that begins after the number and steps back one. With first numbers 0, 3, 3
// the number 2 gives DAT 0, and 3 gives DAT 2, passing over the empty DAT 1. The number must be
// below entryCount_.
std::size_t DatIndex::datOf(std::size_t number) const {
    return static_cast<std::size_t>(
        std::upper_bound(firstNumber_.begin(), firstNumber_.end(), number) - firstNumber_.begin() -
        1);
}

const DatRom& DatIndex::romNumbered(std::size_t number) const {
    const std::size_t dat = datOf(number);
    return dats_[dat].roms()[number - firstNumber_[dat]];
}

DatEntry DatIndex::entryAt(std::size_t number) const {
    const std::size_t dat = datOf(number);
    const DatRom& rom = romNumbered(number);
    const DatGame& game = dats_[dat].games()[rom.game()];
    return {dat, rom.game(), static_cast<std::size_t>(&rom - game.roms().data())};
}

void DatIndex::matchHashes(const DumpHashesView& hashes, std::uint64_t size, bool whole,
                           std::vector<std::size_t>& found) const {
    // By the whole file's hashes only entries of the whole file's size, or of none given.
    const auto take = [&](std::size_t number, const DatRom& rom) {
        // For the data's own hashes the size is not compared here: a SHA-1 or MD5 that agrees is
        // enough.
        if (!whole || !rom.size() || *rom.size() == size)
            found.push_back(number);
    };
    if (const std::optional<Sha1Digest> sha1 = DigestOf<20>(hashes.sha1)) {
        bySha1_.find(HashOf(*sha1), [&](std::size_t number) {
            const DatRom& rom = romNumbered(number);
            // The table compares only 32 bits, so the whole digest decides.
            if (rom.sha1() == sha1)
                take(number, rom);
        });
    }
    byCrcAndSize_.find(HashOf(hashes.crc32, size), [&](std::size_t number) {
        const DatRom& rom = romNumbered(number);
        if (rom.crc32() == hashes.crc32 && rom.size() == size)
            take(number, rom);
    });
    // A text that does not read as 16 bytes of hex skips this lookup.
    if (const std::optional<Md5Digest> md5 = DigestOf<16>(hashes.md5)) {
        byMd5_.find(HashOf(*md5), [&](std::size_t number) {
            const DatRom& rom = romNumbered(number);
            if (rom.md5() == md5)
                take(number, rom);
        });
    }
}

void DatIndex::matchNumbers(const DumpHashesView& data, std::uint64_t dataSize,
                            const std::optional<DumpHashesView>& whole, std::uint64_t wholeSize,
                            std::vector<std::size_t>& numbers) const {
    numbers.clear();
    matchHashes(data, dataSize, false, numbers);
    if (whole)
        matchHashes(*whole, wholeSize, true, numbers);
    // Numbers go in the order of the DATs and their games.
    std::sort(numbers.begin(), numbers.end());
    // An entry found by both the data and the whole file is there twice; unique() drops only
    // neighbours, hence the sort first.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
}

std::vector<DatEntry> DatIndex::matchesOf(const DumpHashesView& data, std::uint64_t dataSize,
                                          const std::optional<DumpHashesView>& whole,
                                          std::uint64_t wholeSize) const {
    std::vector<std::size_t> found;
    matchNumbers(data, dataSize, whole, wholeSize, found);
    std::vector<DatEntry> entries;
    entries.reserve(found.size());
    for (const std::size_t number : found)
        entries.push_back(entryAt(number));
    return entries;
}

} // namespace cartolux
