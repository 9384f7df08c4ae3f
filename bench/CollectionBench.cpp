// A collection report of 10,000 files against a DAT of 4,000 games, and of 100,000 against one
// of 40,000, every file known to the verification cache, side by side with `verify` of the
// same cached folder in the same run: time and each tool's peak memory. Arguments: the runs (5),
// and the cartolux-rom of an earlier version, whose report is measured beside.
#include "Measure.h"
#include "ToolRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace cartolux;

namespace {

constexpr std::size_t kFileSize = 4096;

// Of each ten files, four games in the DAT, three of them had; the rest are missing.
struct Collection {
    int files = 0;
    int games() const { return files / 10 * 4; }
    int had() const { return files / 10 * 3; }
};

void MakeFolder(const std::string& folder, int files) {
    std::filesystem::create_directories(folder);
    std::mt19937 noise(20261220);
    std::string bytes(kFileSize, '\0');
    for (int i = 0; i < files; ++i) {
        for (char& byte : bytes)
            byte = static_cast<char>(noise());
        char name[32];
        std::snprintf(name, sizeof name, "/rom%06d.sfc", i);
        std::ofstream(folder + name, std::ios::binary) << bytes;
    }
}

struct Hashes {
    std::string crc32, md5, sha1;
};

// The value of a string member of a JSON line of the tool's.
std::string Member(std::string_view line, std::string_view key) {
    const std::string start = "\"" + std::string(key) + "\": \"";
    const std::size_t at = line.find(start);
    if (at == std::string_view::npos)
        return {};
    const std::size_t from = at + start.size();
    return std::string(line.substr(from, line.find('"', from) - from));
}

// The tool's verification of the folder, which puts every file in the cache, and the hashes it
// gives of each file in the folder's order. The benchmark's own process stays small, so the
// tools it starts afterwards inherit no memory of its own into their figures.
std::vector<Hashes> VerifyOnce(const std::string& folder) {
    const std::string command =
        std::string(CARTOLUX_ROM_TOOL) + " verify --quiet --format json '" + folder + "'";
    std::vector<Hashes> hashes;
    FILE* output = ::popen(command.c_str(), "r");
    if (!output)
        return hashes;
    char line[1024];
    while (std::fgets(line, sizeof line, output))
        hashes.push_back({Member(line, "crc32"), Member(line, "md5"), Member(line, "sha1")});
    ::pclose(output);
    return hashes;
}

// A game for each of the first had files, by SHA-1, by CRC32 and size or by MD5 in turn, and
// games of no file after them.
void WriteDat(const std::string& path, const std::vector<Hashes>& hashes,
              const Collection& collection) {
    std::ofstream dat(path);
    dat << "<?xml version=\"1.0\"?>\n<datafile>\n<header><name>Bench</name></header>\n";
    for (int g = 0; g < collection.games(); ++g) {
        dat << "<game name=\"Game " << g << "\"><rom name=\"Game " << g << ".sfc\" size=\""
            << kFileSize << "\"";
        if (g < collection.had()) {
            const Hashes& file = hashes.at(static_cast<std::size_t>(g) * 3);
            dat << (g % 3 == 0   ? " sha1=\"" + file.sha1
                    : g % 3 == 1 ? " crc=\"" + file.crc32
                                 : " md5=\"" + file.md5)
                << "\"";
        } else {
            dat << " crc=\"" << std::hex << g << std::dec << "\"";
        }
        dat << "/></game>\n";
    }
    dat << "</datafile>\n";
}

// Runs the tool, its peak memory raised into `peakMb`; whether it ended well.
bool Watched(const std::vector<std::string>& arguments, double& peakMb) {
    const bench::ToolRun run = bench::RunTool(arguments, {}, bench::Peak::Watched);
    peakMb = std::max(peakMb, run.peakMb);
    return run.ok;
}

struct Figures {
    bench::Samples verify, report, earlier;
    double verifyMb = 0, reportMb = 0, earlierMb = 0;
};

bool Measure(const std::filesystem::path& root, const Collection& collection, int runs,
             const std::string& earlierTool, Figures& figures) {
    const std::string folder = (root / "roms").string();
    const std::string dat = (root / "bench.dat").string();
    std::printf("Making %d files and a DAT of %d games in %s...\n", collection.files,
                collection.games(), root.c_str());
    MakeFolder(folder, collection.files);
    WriteDat(dat, VerifyOnce(folder), collection);

    const std::vector<std::string> verify = {CARTOLUX_ROM_TOOL, "verify", "--format", "json",
                                             folder};
    const std::vector<std::string> report = {CARTOLUX_ROM_TOOL, "report", "--dat", dat,
                                             "--format",        "json",   folder};
    const std::string haveLines = std::string(CARTOLUX_ROM_TOOL) + " report --format json --dat '" +
                                  dat + "' '" + folder + "'";
    if (const int have = bench::LinesStartingWith(haveLines, "{\"status\": \"have\"");
        have != collection.had()) {
        std::fprintf(stderr, "the report has %d games, not %d\n", have, collection.had());
        return false;
    }
    std::vector<std::string> earlier = report;
    earlier.front() = earlierTool;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        figures.verify.time([&] { ok = Watched(verify, figures.verifyMb) && ok; });
        figures.report.time([&] { ok = Watched(report, figures.reportMb) && ok; });
        if (!earlierTool.empty())
            figures.earlier.time([&] { ok = Watched(earlier, figures.earlierMb) && ok; });
    }
    std::filesystem::remove_all(folder);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string earlierTool = argc > 2 ? argv[2] : "";
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("cartolux-collection-bench-" + std::to_string(getpid()));
    // The tools and this process share one cache of their own.
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    std::vector<std::pair<Collection, Figures>> measured;
    bool ok = true;
    for (const int files : {10000, 100000}) {
        measured.push_back({Collection{files}, {}});
        ok = Measure(root / std::to_string(files), measured.back().first, runs, earlierTool,
                     measured.back().second) &&
             ok;
    }
    std::filesystem::remove_all(root);
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf("Collection report against verify, every file in the cache, %s, %s, median of %d "
                "runs (memory: the largest peak)\n",
                bench::CpuModel().c_str(), bench::Today().c_str(), runs);
    for (const auto& [collection, figures] : measured) {
        std::printf("%d files, %d games (%d had)\n", collection.files, collection.games(),
                    collection.had());
        std::printf("  cartolux-rom verify, cached   %8.1f ms  %7.1f MB\n", figures.verify.median(),
                    figures.verifyMb);
        std::printf("  cartolux-rom report, cached   %8.1f ms  %7.1f MB  (%.2f KB a file)\n",
                    figures.report.median(), figures.reportMb,
                    figures.reportMb * 1024 / collection.files);
        std::printf("  report / verify               %8.3f  (target at most 1.2, and 1.5 KB a "
                    "file)\n",
                    figures.report.median() / figures.verify.median());
        if (!earlierTool.empty())
            std::printf("  the earlier version's report  %8.1f ms  %7.1f MB  (%.2f KB a file; "
                        "%.3f of verify)\n",
                        figures.earlier.median(), figures.earlierMb,
                        figures.earlierMb * 1024 / collection.files,
                        figures.earlier.median() / figures.verify.median());
    }
    return 0;
}
