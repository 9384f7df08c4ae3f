// Writes the sample folder that `make run` opens on a first start: a dozen small ROM images
// with headers of our own making, one of each kind the list tells apart.
#include "cli/CommandLine.h"
#include "romimage/RomImageBuilder.h"

#include <cstdio>
#include <filesystem>
#include <string>

using cartolux::Mapping;
using cartolux::RomRecipe;
namespace cli = cartolux::cli;

namespace {

constexpr std::string_view kProgram = "cartolux-make-samples";

// Printed unchanged for --help; the exit codes it lists are those WriteSamples and main return, so
// they have to change together.
constexpr std::string_view kUsage =
    "Usage: cartolux-make-samples FOLDER\n"
    "Writes into FOLDER, made if need be, the sample ROM images a first start of\n"
    "Cartolux opens: a dozen small images with headers of Cartolux's own making, one\n"
    "of each kind the list tells apart. Files already there stay as they are.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the name and version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  every sample is there\n"
    "  1  the folder or a file cannot be written\n"
    "  2  bad arguments\n";

// One file to write: its name inside the folder and the recipe its bytes are built from.
struct Sample {
    const char* fileName;
    RomRecipe recipe;
};

// Lets each row of the table below fit on a line or two. Six std::uint8_t parameters stand side by
// side, so the compiler does not notice two that are swapped; their order is type, ROM size, SRAM
// size, country, licensee, version.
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
    // The real size follows from the mapping alone, 0x20000 bytes (128 KiB) for HiROM and 0x10000
    // (64 KiB) for the rest. The ROM size code goes into the recipe as given and does not change
    // it, so rows with 0x08 and 0x0D can still be equally large.
    recipe.imageSize = mapping == Mapping::HiROM ? 0x20000 : 0x10000;
    return recipe;
}

// The file names are the identity of a sample: WriteSamples skips a name that is already in the
// folder, so changed values in a row reach only folders where that file is absent.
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

// Stops at the first failure. Samples written before it stay, and a later run passes over them and
// goes on with those still absent.
int WriteSamples(const std::filesystem::path& folder) {
    std::error_code error;
    // Makes parent folders too, and a folder that already exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        cli::FileProblem(kProgram, folder.string(), error.message());
        return cli::kFailed;
    }
    // Files already there stay as the user left them.
    for (const Sample& sample : kSamples) {
        const std::filesystem::path path = folder / sample.fileName;
        // With an error code, exists() answers false instead of throwing when the path cannot be
        // examined; such a file goes on to the write below, which then decides.
        if (std::filesystem::exists(path, error))
            continue;
        if (!cartolux::WriteFileBytes(path.string(), cartolux::BuildRomImage(sample.recipe))) {
            cli::FileProblem(kProgram, path.string(), "cannot be written");
            return cli::kFailed;
        }
    }
    return cli::kDone;
}

} // namespace

int main(int argc, char* argv[]) {
    static constexpr cli::Option kOptions[] = {cli::Flag("--version")};
    bool version = false;
    const cli::Reading reading =
        cli::ReadArguments(cli::Arguments(argv + 1, static_cast<std::size_t>(argc - 1)), kOptions,
                           [&version](std::string_view, std::string_view) {
                               // The option's name is not looked at because --version is the only
                               // one in kOptions; a second option there would need a test here.
                               version = true;
                               return std::optional<std::string>();
                           });
    // Comes before the complaint and the FOLDER checks, so asking for help or the version works
    // without a folder.
    if (reading.help || version) {
        const std::string text = reading.help ? std::string(kUsage) : cli::VersionLine(kProgram);
        std::fwrite(text.data(), 1, text.size(), stdout);
        // Standard output is buffered, so a full disk may show only at the flush; ferror also
        // catches a write that failed earlier.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? cli::kDone : cli::kFailed;
    }
    if (reading.complaint)
        return cli::UsageError(kProgram, *reading.complaint);
    // The first test guards front(), which must not be called on an empty list. An empty name is
    // refused here too.
    if (reading.operands.empty() || reading.operands.front().empty())
        return cli::UsageError(kProgram, "no FOLDER given");
    if (reading.operands.size() > 1)
        return cli::UsageError(kProgram, "only one FOLDER, not also " + reading.operands[1]);
    return WriteSamples(reading.operands.front());
}
