// Writes the sample folder that `make run` opens on a first start: a dozen small ROM images
// with headers of our own making, one of each kind the list tells apart.
#include "romimage/RomImageBuilder.h"

#include <cstdio>
#include <filesystem>

using cartolux::Mapping;
using cartolux::RomRecipe;

namespace {

// The extension is part of the name only; whether the image gets a copier header is set in the
// recipe.
struct Sample {
    const char* fileName;
    RomRecipe recipe;
};

// The six codes in the middle share one type, so the compiler does not notice two that are
// swapped: type, ROM size, SRAM, country, licensee, version.
RomRecipe Recipe(bool copier, Mapping mapping, const char* title, std::uint8_t type,
                 std::uint8_t romSize, std::uint8_t sram, std::uint8_t country,
                 std::uint8_t licensee, std::uint8_t version, const char* maker = "01") {
    RomRecipe recipe;
    recipe.copierHeader = copier;
    recipe.mapping = mapping;
    recipe.title = title;
    recipe.typeCode = type;
    recipe.romSizeCode = romSize;
    recipe.sramSizeCode = sram;
    recipe.countryCode = country;
    recipe.licenseeByte = licensee;
    recipe.versionCode = version;
    recipe.makerCode = maker;
    // The size of the file follows from the mapping alone, 128 KiB for HiROM and 64 KiB otherwise.
    // The ROM size code is just a byte in the recipe: raising it from 0x08 to 0x0D makes no file
    // longer.
    recipe.imageSize = mapping == Mapping::HiROM ? 0x20000 : 0x10000;
    return recipe;
}

// The values are spread on purpose across the cases: versions run from 0 to 255, one title starts
// with a space and one has small letters. The two entries with licensee byte 0x33 name their maker
// code, while the others leave it at "01".
const Sample kSamples[] = {
    {"Starfield Patrol.sfc",
     Recipe(false, Mapping::LoROM, "STARFIELD PATROL", 0x02, 0x09, 0x03, 1, 0x01, 0)},
    {"Crystal Caverns.smc",
     Recipe(true, Mapping::LoROM, "CRYSTAL CAVERNS", 0x00, 0x0A, 0x00, 0, 0x08, 1)},
    {"Turbo Kart GP.sfc",
     Recipe(false, Mapping::HiROM, "TURBO KART GP", 0x05, 0x0B, 0x01, 2, 0x33, 2, "A4")},
    {"Moonlit Quest.smc",
     Recipe(true, Mapping::HiROM, "MOONLIT QUEST", 0x02, 0x0C, 0x05, 0, 0xC3, 0)},
    {"Silent Forest.sfc",
     Recipe(false, Mapping::LoROM, " SILENT FOREST", 0x00, 0x08, 0x00, 1, 0x1C, 3)},
    {"Pixel Puzzle.swc",
     Recipe(true, Mapping::LoROM, "PIXEL PUZZLE", 0x13, 0x0A, 0x00, 1, 0x33, 0, "01")},
    {"Rally 1990.fig", Recipe(true, Mapping::LoROM, "RALLY 1990", 0x01, 0x09, 0x00, 3, 0x67, 1)},
    {"Harbor Lights.078",
     Recipe(false, Mapping::LoROM, "HARBOR LIGHTS", 0x03, 0x0B, 0x00, 6, 0x41, 0)},
    {"Demo Disk.1", Recipe(false, Mapping::HiROM, "DEMO DISK", 0xE3, 0x08, 0x02, 0, 0xEE, 10)},
    {"Sky Garden.sfc", Recipe(false, Mapping::HiROM, "Sky Garden", 0x00, 0x0D, 0x00, 9, 0xA4, 1)},
    {"Tiny Hero.sfc", Recipe(false, Mapping::LoROM, "TINY HERO", 0xF6, 0x0A, 0x04, 13, 0x28, 12)},
    {"Night Train.smc",
     Recipe(true, Mapping::HiROM, "NIGHT TRAIN", 0x04, 0x0C, 0x06, 14, 0x4D, 255)},
};

} // namespace

int main(int argc, char* argv[]) {
    // Exactly one folder is taken; bad usage ends with 2, a failure to create or write with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // Makes missing parent folders too, and a folder that is already there is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    // Files already there stay as the user left them.
    for (const Sample& sample : kSamples) {
        const std::filesystem::path path = folder / sample.fileName;
        // With an error_code this does not throw. If the check itself fails it returns false, and
        // the write below is tried and reports the trouble.
        if (std::filesystem::exists(path, error))
            continue;
        // Stops at the first failure. Samples written before it stay, and the next run skips them
        // and goes on with those that are missing.
        if (!cartolux::WriteFileBytes(path.string(), cartolux::BuildRomImage(sample.recipe))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
