// Verifying a folder of real-size ROMs, side by side with `rhash --crc32 --md5 --sha1` over the
// same files in the same run, with a warm page cache; then the same folder served from the
// verification cache.
#include "Measure.h"
#include "ToolRun.h"
#include "romimage/RomImageBuilder.h"
#include "verify/VerifyFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace cartolux;

namespace {

constexpr int kFiles = 200;
constexpr std::size_t kMiB = 0x100000;
// Real cartridge sizes, odd ones among them: 5.1 MiB a file on average, 1 GiB in all.
constexpr std::size_t kSizes[] = {4 * kMiB, 6 * kMiB, 5 * kMiB, 8 * kMiB, 5 * kMiB / 2};

std::vector<std::string> MakeFolder(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::mt19937_64 noise(20261220);
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i) {
        const std::size_t size = kSizes[i % std::size(kSizes)];
        RomRecipe recipe{.copierHeader = i % 3 == 0,
                         .mapping = i % 2 ? Mapping::HiROM : Mapping::LoROM,
                         .title = "BENCH " + std::to_string(i),
                         .imageSize = size};
        std::vector<std::uint8_t> bytes = BuildRomImage(recipe);
        // Data that compresses to nothing would flatter nobody: noise but for the header.
        const std::size_t copier = recipe.copierHeader ? 512 : 0;
        const std::size_t header = copier + (recipe.mapping == Mapping::HiROM ? 0xFFC0 : 0x7FC0);
        for (std::size_t at = copier; at + 8 <= bytes.size(); at += 8) {
            if (at + 8 <= header || at >= header + 0x40) {
                const std::uint64_t word = noise();
                std::memcpy(bytes.data() + at, &word, 8);
            }
        }
        char name[32];
        std::snprintf(name, sizeof name, "rom%03d.%s", i, recipe.copierHeader ? "smc" : "sfc");
        paths.push_back(folder + "/" + name);
        if (!WriteFileBytes(paths.back(), bytes)) {
            std::fprintf(stderr, "cannot write %s\n", paths.back().c_str());
            std::exit(1);
        }
    }
    return paths;
}

void Warm(const std::vector<std::string>& paths) {
    std::vector<char> buffer(kMiB);
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())))
            ;
    }
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("cartolux-verify-bench-" + std::to_string(getpid()));
    const std::string folder = (root / "roms").string();
    const std::string cacheHome = (root / "cache").string();
    const std::string cacheFile = cacheHome + "/cartolux/verify.sqlite";
    std::printf("Making %d ROM files in %s...\n", kFiles, folder.c_str());
    const std::vector<std::string> paths = MakeFolder(folder);
    std::uint64_t total = 0;
    for (const std::string& path : paths)
        total += std::filesystem::file_size(path);
    Warm(paths);

    std::vector<std::string> rhash = {"rhash", "--crc32", "--md5", "--sha1"};
    rhash.insert(rhash.end(), paths.begin(), paths.end());
    const std::vector<std::string> verify = {CARTOLUX_ROM_TOOL, "verify", "--format", "json",
                                             folder};
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + cacheHome};

    bench::Samples rhashTimes;
    bench::Samples firstTimes;
    bench::Samples cachedTimes;
    bench::Samples oneThreadTimes;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        rhashTimes.time([&] { ok = bench::RunQuietly(rhash) && ok; });
        std::filesystem::remove(cacheFile);
        firstTimes.time([&] { ok = bench::RunQuietly(verify, env) && ok; });
        cachedTimes.time([&] { ok = bench::RunQuietly(verify, env) && ok; });
        // The same reading on one thread, in this process, without the cache: per core.
        oneThreadTimes.time([&] {
            const std::vector<VerifyOutcome> outcomes =
                VerifyFiles(paths, {.threads = 1, .cache = nullptr, .progress = {}});
            ok = std::all_of(outcomes.begin(), outcomes.end(),
                             [](const VerifyOutcome& outcome) { return outcome.check; }) &&
                 ok;
        });
    }
    std::filesystem::remove_all(root);
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }

    const double mib = static_cast<double>(total) / kMiB;
    std::printf("%d files, %.0f MiB, warm page cache, median of %d runs\n", kFiles, mib, runs);
    std::printf("  rhash --crc32 --md5 --sha1   %8.1f ms  (%.0f MiB/s)\n", rhashTimes.median(),
                mib / rhashTimes.median() * 1000);
    std::printf("  cartolux-rom verify, first   %8.1f ms  (%.0f MiB/s)\n", firstTimes.median(),
                mib / firstTimes.median() * 1000);
    std::printf("  cartolux-rom verify, cached  %8.1f ms\n", cachedTimes.median());
    std::printf("  one thread, no cache         %8.1f ms  (%.0f MiB/s)\n", oneThreadTimes.median(),
                mib / oneThreadTimes.median() * 1000);
    std::printf("  first / rhash                %8.3f   (target at most 1.0)\n",
                firstTimes.median() / rhashTimes.median());
    std::printf("  one thread / rhash           %8.3f\n",
                oneThreadTimes.median() / rhashTimes.median());
    std::printf("  cached / first               %8.2f %% (target under 2 %%)\n",
                100 * cachedTimes.median() / firstTimes.median());
    return 0;
}
