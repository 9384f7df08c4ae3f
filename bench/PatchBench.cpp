// Making the BPS patch of a 4 MiB ROM pair, against reading both files in the same run; and
// how large the patch of 100 changed bytes is. The core alone, no display.
#include "Measure.h"
#include "common/WholeFile.h"
#include "patch/BpsCreator.h"
#include "patch/Patch.h"
#include "patch/PatchData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

using namespace cartolux;

namespace {

// 4 shifted left by 20 bits is 4,194,304 bytes.
constexpr std::size_t kRomSize = std::size_t{4} << 20;
constexpr int kChangedBytes = 100;

// Code-like noise with the padding real ROMs have: a quarter of the image one byte.
PatchBytes MakeRom(std::mt19937_64& noise) {
    PatchBytes rom(kRomSize, 0xFF);
    // Fills the first 3 MiB eight bytes at a time; the last quarter keeps the 0xFF it was created
    // with.
    for (std::size_t at = 0; at + 8 <= kRomSize * 3 / 4; at += 8) {
        const std::uint64_t word = noise();
        std::memcpy(rom.data() + at, &word, 8);
    }
    return rom;
}

// Ends the program on failure, so no timing is ever taken on a missing or partial file.
void Write(const std::string& path, const PatchBytes& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (ReplaceWholeFile(path, text, NewFileAccess::UserDefault) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// Hands back the whole file or ends the program, which lets the timed calls use the result
// unchecked.
std::string Read(const std::string& path) {
    int error = 0;
    std::optional<std::string> bytes = ReadWholeFile(path, error);
    if (!bytes) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), std::strerror(error));
        std::exit(1);
    }
    return *bytes;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    // The process id keeps two benchmarks running at once out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("cartolux-patch-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // A fixed seed: every start of the program makes the same three ROMs, so patch sizes can be
    // compared between builds.
    std::mt19937_64 noise(20261220);
    const PatchBytes original = MakeRom(noise);
    PatchBytes scattered = original;
    // The XOR value lies between 1 and 255, never 0, so each hit really alters the byte it lands
    // on.
    for (int i = 0; i < kChangedBytes; ++i)
        scattered[noise() % kRomSize] ^= static_cast<std::uint8_t>(1 + noise() % 255);
    // A translation-like edit: 64 KiB of new data and a block moved by 1000 bytes as well.
    PatchBytes edited = scattered;
    // 0x10000 bytes, or 65,536, starting 1 MiB into the image and so well inside its random part.
    for (std::size_t at = 0x100000; at < 0x110000; ++at)
        edited[at] = static_cast<std::uint8_t>(noise());
    // Source and target overlap, which memmove allows and memcpy does not. The moved 256 KiB end
    // at 0x2403E8, short of the padding that starts at 0x300000.
    std::memmove(edited.data() + 0x200000 + 1000, edited.data() + 0x200000, 0x40000);

    const std::string originalPath = (folder / "original.sfc").string();
    const std::string scatteredPath = (folder / "scattered.sfc").string();
    const std::string editedPath = (folder / "edited.sfc").string();
    Write(originalPath, original);
    Write(scatteredPath, scattered);
    Write(editedPath, edited);

    bench::Samples reading;
    bench::Samples making;
    bench::Samples makingEdited;
    std::size_t scatteredPatch = 0;
    std::size_t editedPatch = 0;
    for (int run = 0; run < runs; ++run) {
        // The yardstick for both patch timings. Using the two sizes also checks that the pair is
        // equally long.
        reading.time([&] {
            const std::string a = Read(originalPath);
            const std::string b = Read(scatteredPath);
            if (a.size() != b.size())
                std::exit(1);
        });
        // Includes reading the pair, so the printed factor does too: with 4 ms for reading, 40 ms
        // here prints as 10.0x, and 1.0x would mean that making the patch cost nothing.
        making.time([&] {
            const std::string a = Read(originalPath);
            const std::string b = Read(scatteredPath);
            scatteredPatch = MakeBps(BytesOf(a), BytesOf(b)).size();
        });
        // The edited ROM is as long as the scattered one, so the same reading time serves as its
        // yardstick.
        makingEdited.time([&] {
            const std::string a = Read(originalPath);
            const std::string b = Read(editedPath);
            editedPatch = MakeBps(BytesOf(a), BytesOf(b)).size();
        });
    }
    std::filesystem::remove_all(folder);

    std::printf("4 MiB ROM pair, median of %d runs, one core\n", runs);
    std::printf("  reading both files:                 %8.1f ms\n", reading.median());
    std::printf("  making the BPS, 100 changed bytes:  %8.1f ms  (%.1fx reading)  patch %zu "
                "bytes\n",
                making.median(), making.median() / reading.median(), scatteredPatch);
    std::printf("  making the BPS, 64 KiB new + moved: %8.1f ms  (%.1fx reading)  patch %zu "
                "bytes\n",
                makingEdited.median(), makingEdited.median() / reading.median(), editedPatch);
    // The peak of the whole process, which includes the three ROMs of 4 MiB each that main holds
    // all along.
    std::printf("  peak memory: %.0f MB\n", bench::PeakResidentMb());
    return 0;
}
