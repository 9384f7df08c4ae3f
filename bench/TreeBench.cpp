// A collection report of 20,000 files kept in a tree (20 folders of 10 subfolders of 100 files)
// with -r, side by side with the report of the same files in one folder, every file known to
// the verification cache: what walking the tree costs on top of the report.
#include "Measure.h"
#include "ToolRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

using namespace cartolux;

namespace {

constexpr int kFolders = 20;
constexpr int kSubfolders = 10;
constexpr int kFilesEach = 100;
constexpr int kFiles = kFolders * kSubfolders * kFilesEach;
constexpr int kHad = 3000; // files a game of the DAT has, by SHA-1
constexpr std::size_t kFileSize = 4096;

// The files in `flat`, each linked into its place in the tree as well: the same bytes, found
// under two paths, each read once into the cache.
void MakeFiles(const fs::path& flat, const fs::path& tree) {
    fs::create_directories(flat);
    std::mt19937 noise(20261221);
    std::string bytes(kFileSize, '\0');
    for (int i = 0; i < kFiles; ++i) {
        for (char& byte : bytes)
            byte = static_cast<char>(noise());
        char name[32];
        std::snprintf(name, sizeof name, "rom%05d.sfc", i);
        std::ofstream(flat / name, std::ios::binary) << bytes;
        char below[32];
        std::snprintf(below, sizeof below, "d%02d/s%02d", i / (kSubfolders * kFilesEach),
                      i / kFilesEach % kSubfolders);
        fs::create_directories(tree / below);
        fs::create_hard_link(flat / name, tree / below / name);
    }
}

// A game for each of the first kHad files, by SHA-1 as dir2dat gives it: the DAT of a folder
// made by the tool itself, its games cut to the first kHad.
bool WriteDat(const fs::path& flat, const fs::path& dat) {
    const std::string made = dat.string() + ".all";
    if (!bench::RunTool({CARTOLUX_ROM_TOOL, "dir2dat", "--quiet", "-o", made, flat.string()}).ok)
        return false;
    std::ifstream all(made);
    std::ofstream cut(dat);
    int games = 0;
    for (std::string line; std::getline(all, line);) {
        games += line.find("<game ") != std::string::npos ? 1 : 0;
        if (games <= kHad || line.find("</datafile>") != std::string::npos)
            cut << line << '\n';
    }
    fs::remove(made);
    return games == kFiles;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const fs::path root =
        fs::temp_directory_path() / ("cartolux-tree-bench-" + std::to_string(getpid()));
    const fs::path flat = root / "flat";
    const fs::path tree = root / "tree";
    const fs::path dat = root / "bench.dat";
    // The tool's runs share one cache of their own.
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    std::printf("Making %d files in one folder and in a tree in %s...\n", kFiles, root.c_str());
    MakeFiles(flat, tree);
    if (!WriteDat(flat, dat)) {
        std::fprintf(stderr, "no DAT of the files\n");
        return 1;
    }

    const std::vector<std::string> inFolder = {
        CARTOLUX_ROM_TOOL, "report",   "--quiet", "--dat",
        dat.string(),      "--format", "json",    flat.string()};
    const std::vector<std::string> inTree = {CARTOLUX_ROM_TOOL, "report",     "--quiet",  "-r",
                                             "--dat",           dat.string(), "--format", "json",
                                             tree.string()};
    // Both read into the cache, and both reports find every game.
    for (const fs::path& path : {flat, tree}) {
        const std::string command = std::string(CARTOLUX_ROM_TOOL) + " report -r --quiet " +
                                    "--format json --dat '" + dat.string() + "' '" + path.string() +
                                    "'";
        if (const int have = bench::LinesStartingWith(command, "{\"status\": \"have\"");
            have != kHad) {
            std::fprintf(stderr, "the report of %s has %d games, not %d\n", path.c_str(), have,
                         kHad);
            return 1;
        }
    }
    bench::Samples folderTimes;
    bench::Samples treeTimes;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        folderTimes.time([&] { ok = bench::RunTool(inFolder).ok && ok; });
        treeTimes.time([&] { ok = bench::RunTool(inTree).ok && ok; });
    }
    fs::remove_all(root);
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf("%d files, %d of them in the DAT, every file in the cache, median of %d runs, "
                "%s, %s\n",
                kFiles, kHad, runs, bench::Today().c_str(), bench::CpuModel().c_str());
    std::printf("  report of one folder                   %8.1f ms\n", folderTimes.median());
    std::printf("  report -r of the tree (%d folders)    %8.1f ms\n",
                kFolders * (kSubfolders + 1) + 1, treeTimes.median());
    std::printf("  tree / folder                          %8.3f  (target at most 1.1)\n",
                treeTimes.median() / folderTimes.median());
    return 0;
}
