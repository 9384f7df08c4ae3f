// Verifying ROM files, each figure beside a floor measured in the same run, page cache warm:
// a folder of 1 GiB against `rhash --crc32 --md5 --sha1` over the same files, then from the
// verification cache; and folders of 20,000 and 100,000 files from the cache against `find`
// and a readdir + fstatat loop asking the status of each, with the threads the verification
// keeps when taskset gives it two CPUs.
//
//   cartolux-verify-bench [RUNS]     (5 by default)
#include "Measure.h"
#include "RomFolder.h"
#include "ToolRun.h"
#include "common/UsableCpus.h"
#include "romimage/RomImageBuilder.h"
#include "verify/VerifyFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace cartolux;
using bench::Peak;
using bench::RunTool;
using bench::Samples;
using bench::ToolRun;

namespace {

constexpr int kFiles = 200;
constexpr std::size_t kMiB = 0x100000;
// Real cartridge sizes, odd ones among them: 5.1 MiB a file on average, 1 GiB in all.
constexpr std::size_t kSizes[] = {4 * kMiB, 6 * kMiB, 5 * kMiB, 8 * kMiB, 5 * kMiB / 2};
// A cached run reads no file: the smallest real size keeps the first, uncached run short.
constexpr int kCachedFolders[] = {20000, 100000};
constexpr int kCachedMegabits = 2;
constexpr double kCachedTarget = 1.5; // of find, at 20,000 files

// Returns the paths in the order the files were made; a file that cannot be written ends the whole
// program, so callers get a full set or nothing.
std::vector<std::string> MakeFolder(const std::string& folder) {
    std::filesystem::create_directories(folder);
    // The fixed seed gives the same bytes on every run of the bench.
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
        // The 64 header bytes start here, past the copier's 512 when there is one: 0x7FC0 + 512 =
        // 0x81C0 for LoROM. Even the smallest size, 2.5 MiB, reaches well beyond either place.
        const std::size_t header = copier + (recipe.mapping == Mapping::HiROM ? 0xFFC0 : 0x7FC0);
        for (std::size_t at = copier; at + 8 <= bytes.size(); at += 8) {
            // Only words wholly outside the header are overwritten. With the header at 0x81C0, the
            // word at 0x81B8 is the last before it and the one at 0x8200 the first after it.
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

// The last, short read fills part of the buffer and then ends the loop by setting the stream's
// fail state, so a file's tail is read as well.
void Warm(const std::vector<std::string>& paths) {
    std::vector<char> buffer(kMiB);
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())))
            ;
    }
}

// The least a cached run must do: read the folder and ask each regular file's status by name,
// as find does, in this process. Gives the regular files.
int StatusOfEach(const std::string& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    int regular = 0;
    while (const dirent* entry = dir ? ::readdir(dir.get()) : nullptr) {
        struct stat status {};
        regular += entry->d_name[0] != '.' &&
                   ::fstatat(::dirfd(dir.get()), entry->d_name, &status, 0) == 0 &&
                   S_ISREG(status.st_mode);
    }
    return regular;
}

// Two CPUs the process may run on, as taskset names them; empty when it has fewer.
std::string TwoCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return {};
    std::string list;
    for (int cpu = 0, found = 0; cpu < CPU_SETSIZE && found < 2; ++cpu) {
        if (!CPU_ISSET(cpu, &set))
            continue;
        list += (found++ ? "," : "") + std::to_string(cpu);
    }
    return list.find(',') == std::string::npos ? std::string() : list;
}

struct CachedFigures {
    int files = 0;
    Samples find, floor, cached;
    double peakMb = 0;
    bool ok = true;
};

// A folder of `files` ROMs verified once to fill the cache, then from the cache in turn with
// find and the floor.
CachedFigures MeasureCached(const std::filesystem::path& root, int files, int runs,
                            const std::vector<std::string>& env) {
    CachedFigures figures;
    figures.files = files;
    const std::string folder = (root / ("cached-" + std::to_string(files))).string();
    std::filesystem::create_directories(folder);
    std::printf("Making %d ROM files in %s and verifying them once...\n", files, folder.c_str());
    std::fflush(stdout);
    bench::MakeRomFolder(folder, files, kCachedMegabits);
    const std::vector<std::string> verify = {CARTOLUX_ROM_TOOL, "verify", "--quiet",
                                             "--format",        "json",   folder};
    figures.ok = RunTool(verify, env).ok;
    const ToolRun watched = RunTool(verify, env, Peak::Watched);
    figures.peakMb = watched.peakMb;
    const std::vector<std::string> find = {"find", folder, "-printf", "%s %T@ %C@ %i %p\n"};
    for (int run = 0; run < runs; ++run) {
        const ToolRun found = RunTool(find);
        figures.find.add(found.ms);
        figures.floor.time([&] { figures.ok = StatusOfEach(folder) == files && figures.ok; });
        const ToolRun cached = RunTool(verify, env);
        figures.cached.add(cached.ms);
        figures.ok = found.ok && cached.ok && figures.ok;
    }
    std::filesystem::remove_all(folder);
    return figures;
}

void PrintCached(const CachedFigures& f) {
    std::printf("\n%d files from the cache (%d Mbit each, sparse):\n", f.files, kCachedMegabits);
    std::printf("  find -printf '%%s %%T@ %%C@ %%i %%p'    %8.1f ms\n", f.find.median());
    std::printf("  readdir + fstatat, in this process   %8.1f ms\n", f.floor.median());
    std::printf("  cartolux-rom verify, from the cache  %8.1f ms  (peak %.0f MB)\n",
                f.cached.median(), f.peakMb);
    const double ratio = f.cached.median() / f.find.median();
    if (f.files == kCachedFolders[0])
        std::printf("  cached / find                        %8.2f   (target at most %.1f: %s)\n",
                    ratio, kCachedTarget, ratio <= kCachedTarget ? "met" : "MISSED");
    else
        std::printf("  cached / find                        %8.2f\n", ratio);
    std::printf("  cached / readdir + fstatat           %8.2f\n",
                f.cached.median() / f.floor.median());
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
    const std::vector<std::string> verify = {CARTOLUX_ROM_TOOL, "verify", "--quiet",
                                             "--format",        "json",   folder};
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + cacheHome};

    Samples rhashTimes;
    Samples firstTimes;
    Samples cachedTimes;
    Samples oneThreadTimes;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        rhashTimes.add(RunTool(rhash).ms);
        std::filesystem::remove(cacheFile);
        const ToolRun first = RunTool(verify, env);
        const ToolRun cached = RunTool(verify, env);
        firstTimes.add(first.ms);
        cachedTimes.add(cached.ms);
        ok = first.ok && cached.ok && ok;
        // The same reading on one thread, in this process, without the cache: per core.
        oneThreadTimes.time([&] {
            const std::vector<VerifyOutcome> outcomes =
                VerifyFiles(paths, {.threads = 1, .cache = nullptr, .progress = {}});
            ok = std::all_of(outcomes.begin(), outcomes.end(),
                             [](const VerifyOutcome& outcome) { return outcome.check; }) &&
                 ok;
        });
    }
    // The pools follow what taskset leaves the process, not the machine's count.
    std::filesystem::remove(cacheFile);
    const std::string twoCpus = TwoCpus();
    std::vector<std::string> heldToTwo = {"taskset", "-c", twoCpus};
    heldToTwo.insert(heldToTwo.end(), verify.begin(), verify.end());
    const ToolRun onTwo = twoCpus.empty() ? ToolRun{} : RunTool(heldToTwo, env, Peak::Watched);
    const ToolRun onAll = RunTool(verify, {"XDG_CACHE_HOME=" + cacheHome + "-all"}, Peak::Watched);

    std::vector<CachedFigures> cachedFolders;
    for (const int files : kCachedFolders)
        cachedFolders.push_back(MeasureCached(root, files, runs, env));
    std::filesystem::remove_all(root);
    for (const CachedFigures& figures : cachedFolders)
        ok = figures.ok && ok;
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }

    const double mib = static_cast<double>(total) / kMiB;
    std::printf("\n%u CPUs the process may use (%s), %s; median of %d runs, page cache warm\n\n",
                UsableCpus(), bench::CpuModel().c_str(), bench::Today().c_str(), runs);
    std::printf("%d files, %.0f MiB:\n", kFiles, mib);
    std::printf("  rhash --crc32 --md5 --sha1   %8.1f ms  (%.0f MiB/s)\n", rhashTimes.median(),
                mib / rhashTimes.median() * 1000);
    std::printf("  cartolux-rom verify, first   %8.1f ms  (%.0f MiB/s, peak %.0f MB, %d threads)\n",
                firstTimes.median(), mib / firstTimes.median() * 1000, onAll.peakMb, onAll.threads);
    std::printf("  cartolux-rom verify, cached  %8.1f ms\n", cachedTimes.median());
    std::printf("  one thread, no cache         %8.1f ms  (%.0f MiB/s)\n", oneThreadTimes.median(),
                mib / oneThreadTimes.median() * 1000);
    std::printf("  first / rhash                %8.3f   (target at most 1.0)\n",
                firstTimes.median() / rhashTimes.median());
    std::printf("  one thread / rhash           %8.3f\n",
                oneThreadTimes.median() / rhashTimes.median());
    std::printf("  cached / first               %8.2f %% (target under 2 %%)\n",
                100 * cachedTimes.median() / firstTimes.median());
    if (!twoCpus.empty())
        std::printf("  first, under taskset -c %s  %8.1f ms  (%d threads, the main one among "
                    "them)\n",
                    twoCpus.c_str(), onTwo.ms, onTwo.threads);
    for (const CachedFigures& figures : cachedFolders)
        PrintCached(figures);
    return 0;
}
