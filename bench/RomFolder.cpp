/*
 * Fills a folder with made-up ROM files, all drawn from one seeded generator. For each file it
 * picks a size, draws a recipe for the header, makes a name from the recipe's title and writes the
 * built image with holes for its zeros. The generator goes by reference through these steps, so
 * adding or moving a draw changes what the later files get. The header offsets returned are worked
 * out from the recipe, not read back.
 */
#include "RomFolder.h"

#include "romimage/RomImageBuilder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <unistd.h>

namespace cartolux::bench {

namespace {

struct RomSize {
    int megabits;
    std::uint8_t code; // the header's size code: 2^code KB, rounded up
};

// 2 Mbit is 256 KB, 2^8, hence 0x08; 12 Mbit is 1,536 KB, rounded up to 2^11, so it shares 0x0B
// with 16 Mbit. The smallest size must stay first, as MakeRomFolder falls back on it.
constexpr std::array<RomSize, 7> kSizes = {
    {{2, 0x08}, {4, 0x09}, {8, 0x0A}, {12, 0x0B}, {16, 0x0B}, {24, 0x0C}, {32, 0x0C}}};
constexpr std::array<std::string_view, 8> kFirstWords = {"SUPER", "MEGA",  "Star",  "DRAGON",
                                                         "ROAD",  "Hyper", "SPACE", "PUZZLE"};
// \xC9 is a single byte in the title, and NameOf turns it into UTF-8. The escape ends before the T
// only because T is no hexadecimal digit.
constexpr std::array<std::string_view, 6> kSecondWords = {" QUEST", " RACER",     " Soccer",
                                                          " FORCE", " \xC9TOILE", " II"};
// Only LoROM titles start so: the locator takes a header for HiROM only after a letter.
constexpr std::array<std::string_view, 3> kOddStarts = {" ", "3D ", "~"};
// Hexadecimal, as the list needs; the second digit is not always decimal.
constexpr std::array<std::string_view, 6> kMakerCodes = {"01", "08", "18", "34", "A4", "CB"};
constexpr std::array<std::uint8_t, 6> kTypeCodes = {0x00, 0x01, 0x02, 0x03, 0x05, 0x13};
constexpr std::array<std::string_view, 4> kSuffixes = {".smc", ".sfc", ".SWC", ".fig"};
constexpr std::size_t kBlock = 4096;

template <typename T, std::size_t N>
const T& Pick(std::mt19937& random, const std::array<T, N>& a) {
    return a[random() % N];
}

RomRecipe RecipeFor(std::mt19937& random, const RomSize& size) {
    RomRecipe recipe;
    recipe.copierHeader = random() % 3 == 0;
    recipe.mapping = random() % 2 ? Mapping::HiROM : Mapping::LoROM;
    // The second draw is made for LoROM only, so the files do not all use the same number of
    // draws.
    const bool oddStart = recipe.mapping == Mapping::LoROM && random() % 8 == 0;
    recipe.title = std::string(oddStart ? Pick(random, kOddStarts) : "") +
                   std::string(Pick(random, kFirstWords)) + std::string(Pick(random, kSecondWords));
    recipe.typeCode = Pick(random, kTypeCodes);
    recipe.romSizeCode = size.code;
    // About one file in four gets a code from 1 to 5, the others 0.
    recipe.sramSizeCode = static_cast<std::uint8_t>(random() % 4 == 0 ? 1 + random() % 5 : 0);
    recipe.countryCode = static_cast<std::uint8_t>(random() % 14);
    recipe.versionCode = static_cast<std::uint8_t>(random() % 4);
    if (random() % 5 == 0) {
        recipe.licenseeByte = kExtendedLicensee;
        recipe.makerCode = std::string(Pick(random, kMakerCodes));
    } else {
        // 1 to 0x32, both included.
        recipe.licenseeByte = static_cast<std::uint8_t>(1 + random() % 0x32);
    }
    return recipe;
}

// The title, in UTF-8 as the folder would have it, with the index that makes it unique.
std::string NameOf(int index, const RomRecipe& recipe, std::mt19937& random) {
    std::string name;
    for (const char c : recipe.title)
        name += c == '\xC9' ? std::string("\xC3\x89") : std::string(1, c);
    name += " (" + std::to_string(index) + ")";
    return name + std::string(Pick(random, kSuffixes));
}

// Writes the image's blocks that hold anything but zeros, then sets the full length.
bool WriteSparse(const std::string& path, const std::vector<std::uint8_t>& image,
                 std::uint64_t length) {
    // An existing file is emptied first, so no old bytes can remain where a block is skipped.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t at = 0; ok && at < image.size(); at += kBlock) {
        const std::size_t size = std::min(kBlock, image.size() - at);
        const auto begin = image.begin() + static_cast<std::ptrdiff_t>(at);
        if (std::all_of(begin, begin + static_cast<std::ptrdiff_t>(size),
                        [](std::uint8_t b) { return b == 0; }))
            continue;
        // A short write counts as a failure and ends the loop.
        ok = ::pwrite(fd, image.data() + at, size, static_cast<off_t>(at)) ==
             static_cast<ssize_t>(size);
    }
    // Skipped blocks at the end do not lengthen the file, so its size is set here; what was never
    // written reads as zeros.
    ok = ok && ::ftruncate(fd, static_cast<off_t>(length)) == 0;
    // The close comes first in the condition so that the descriptor is released after a failure
    // too.
    return ::close(fd) == 0 && ok;
}

} // namespace

std::vector<BenchRom> MakeRomFolder(const std::string& folder, int count, int mostMegabits) {
    std::mt19937 random(20240601);
    std::vector<BenchRom> roms;
    roms.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const RomSize& picked = Pick(random, kSizes);
        // An oversized pick is replaced, not drawn again, so the limit changes the sizes and size
        // codes but not the titles.
        const RomSize& size = picked.megabits <= mostMegabits ? picked : kSizes.front();
        const RomRecipe recipe = RecipeFor(random, size);
        const std::uint64_t copier = recipe.copierHeader ? kCopierHeaderSize : 0;
        // 2 Mbit gives 262,144 bytes, plus the copier header if there is one.
        const std::uint64_t length = copier + std::uint64_t(size.megabits) * 1024 * 1024 / 8;
        BenchRom rom{NameOf(i, recipe, random),
                     copier + (recipe.mapping == Mapping::HiROM ? 0xFFC0 : 0x7FC0)};
        const std::string path = folder + "/" + rom.name;
        // A file that cannot be written is reported and still listed, so the result always has
        // `count` entries.
        if (!WriteSparse(path, BuildRomImage(recipe), length))
            std::perror(path.c_str());
        roms.push_back(std::move(rom));
    }
    return roms;
}

} // namespace cartolux::bench
