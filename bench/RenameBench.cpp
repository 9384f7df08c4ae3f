// `cartolux-rom rename` of 3,000 files side by side, in one run, with its own dry run and with
// a loop that only renames the same files; then the report that follows the rename, which must
// read nothing again, against the same report before it, and `undo --last-run`, which gives the
// names back. Once for the ROMs alone, once with a save beside each.
#include "Measure.h"
#include "ToolRun.h"
#include "verify/VerifyCache.h"
#include "verify/VerifyFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace cartolux;

namespace {

// The index goes into every name with `%05d`, so the files run from rom00000 to rom02999.
constexpr int kFiles = 3000;
constexpr std::size_t kFileSize = 4096;

// Fills a printf format that takes exactly one int: "rom%05d.sfc" with 7 gives "rom00007.sfc". A
// result over 63 characters would be cut to fit the buffer.
std::string Name(const char* format, int i) {
    char name[64];
    std::snprintf(name, sizeof name, format, i);
    return name;
}

// The ROMs, and with `saves` a save of the same name beside each.
std::vector<std::string> MakeFolder(const std::string& folder, bool saves) {
    // The second pass uses the same folder, so nothing of the first may stay in it.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A fixed seed gives the same bytes on every run. One generator runs through all the files, so
    // that their contents differ and each SHA-1 points to a single game.
    std::mt19937 noise(20261221);
    std::vector<std::string> paths;
    std::string bytes(kFileSize, '\0');
    for (int i = 0; i < kFiles; ++i) {
        for (char& byte : bytes)
            byte = static_cast<char>(noise());
        paths.push_back(folder + "/" + Name("rom%05d.sfc", i));
        // The stream is a temporary, closed and flushed at the end of this statement.
        std::ofstream(paths.back(), std::ios::binary) << bytes;
        if (saves)
            std::ofstream(folder + "/" + Name("rom%05d.srm", i), std::ios::binary) << "save";
    }
    // The ROMs alone, in index order: WriteDat takes entry i for file i. The saves are left out.
    return paths;
}

// Makes game i from `outcomes[i]`, so it needs kFiles outcomes in the order of MakeFolder's paths,
// each with a `check` set.
void WriteDat(const std::string& path, const std::vector<VerifyOutcome>& outcomes) {
    std::ofstream dat(path);
    dat << "<?xml version=\"1.0\"?>\n<datafile>\n<header><name>Bench</name></header>\n";
    for (int i = 0; i < kFiles; ++i) {
        const std::string game = Name("Game %05d (USA)", i);
        dat << "<game name=\"" << game << "\"><rom name=\"" << game << ".sfc\" size=\"" << kFileSize
            << "\" sha1=\"" << outcomes[static_cast<std::size_t>(i)].check->digest.sha1
            << "\"/></game>\n";
    }
    dat << "</datafile>\n";
}

// The floor: the same renames and nothing else, one after the other.
double RenameLoop(const std::string& folder) {
    // All the names are built before the clock starts, so that only the rename calls are timed.
    std::vector<std::pair<std::string, std::string>> names;
    for (int i = 0; i < kFiles; ++i)
        names.emplace_back(folder + "/" + Name("rom%05d.sfc", i),
                           folder + "/" + Name("Game %05d (USA).sfc", i));
    const double ms = bench::TimeMs([&] {
        for (const auto& [from, to] : names)
            std::rename(from.c_str(), to.c_str());
    });
    // Gives the names back outside the timed part: the next run looks for rom%05d.sfc again.
    for (const auto& [from, to] : names)
        std::rename(to.c_str(), from.c_str());
    return ms;
}

struct Figures {
    bench::Samples dry, rename, loop, reportBefore, reportAfter, undo;
};

// Each run leaves the folder as it found it: the dry run and the first report work on the old
// names, the second report on the new ones, then the undo restores them for the loop and for the
// next run.
bool Measure(const std::string& folder, const std::string& dat, int runs, Figures& figures) {
    const std::string tool = CARTOLUX_ROM_TOOL;
    bool ok = true;
    const auto run = [&ok](const std::vector<std::string>& arguments) {
        // The tool comes before `ok` in the condition, so it runs even after a failure and every
        // figure of the run gets its sample. One failure keeps `ok` false.
        ok = bench::RunTool(arguments).ok && ok;
    };
    for (int r = 0; r < runs && ok; ++r) {
        figures.dry.time([&] {
            run({tool, "rename", "--quiet", "--dry-run", "--dat", dat, folder});
        });
        figures.reportBefore.time([&] { run({tool, "report", "--quiet", "--dat", dat, folder}); });
        figures.rename.time([&] { run({tool, "rename", "--quiet", "--dat", dat, folder}); });
        ok = ok && std::filesystem::exists(folder + "/" + Name("Game %05d (USA).sfc", kFiles - 1));
        figures.reportAfter.time([&] { run({tool, "report", "--quiet", "--dat", dat, folder}); });
        // The undo is told neither folder nor DAT: it relies on the rename above being the last
        // run on record.
        figures.undo.time([&] { run({tool, "undo", "--last-run"}); });
        ok = ok && std::filesystem::exists(folder + "/" + Name("rom%05d.sfc", kFiles - 1));
        // Must follow the undo, since the loop starts from the old names too.
        figures.loop.add(RenameLoop(folder));
    }
    return ok;
}

// The ratios are taken between medians, not run by run: a rename of 300 ms over a dry run of 60 ms
// prints 5.00. Measure makes at least one run, so there is a sample behind each.
void Print(const char* what, const Figures& figures) {
    const double rename = figures.rename.median();
    std::printf("%s\n", what);
    std::printf("  rename --dry-run                       %8.1f ms\n", figures.dry.median());
    std::printf("  rename                                 %8.1f ms\n", rename);
    std::printf("  a loop of rename() alone               %8.1f ms\n", figures.loop.median());
    std::printf("  undo --last-run                        %8.1f ms\n", figures.undo.median());
    std::printf("  rename / dry run                       %8.2f  (target at most 10)\n",
                rename / figures.dry.median());
    std::printf("  rename / rename loop                   %8.2f\n", rename / figures.loop.median());
    std::printf("  report after / report before           %8.2f  (%.1f ms / %.1f ms; 1 when "
                "nothing is read again)\n",
                figures.reportAfter.median() / figures.reportBefore.median(),
                figures.reportAfter.median(), figures.reportBefore.median());
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number becomes 0 and is raised to 1 run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // The process number keeps two benchmarks running at once out of each other's folder.
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("cartolux-rename-bench-" + std::to_string(getpid()));
    const std::string folder = (root / "roms").string();
    const std::string dat = (root / "bench.dat").string();
    // The tools and this process share a cache and a change journal of their own.
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    // Set before the cache is opened and before a tool starts, as a child process gets the
    // environment of that moment.
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    std::printf("%s, %s; %d files of %zu bytes, median of %d runs\n", bench::CpuModel().c_str(),
                bench::Today().c_str(), kFiles, kFileSize, runs);
    bool ok = true;
    for (const bool saves : {false, true}) {
        const std::vector<std::string> paths = MakeFolder(folder, saves);
        {
            // The inner block ends the life of this cache before Measure starts the tools on the
            // same cache folder.
            VerifyCache cache;
            VerifyRun run;
            run.threads = DefaultVerifyThreads();
            run.cache = &cache;
            WriteDat(dat, VerifyFiles(paths, run));
        }
        Figures figures;
        // Measure stands first so that the second pass is still measured when the first one
        // failed.
        ok = Measure(folder, dat, runs, figures) && ok;
        Print(saves ? "With a save beside each ROM:" : "The ROMs alone:", figures);
    }
    // Before the exit status is chosen, so a failed run leaves no files behind either.
    std::filesystem::remove_all(root);
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    return 0;
}
