// A collection report of 10,000 files against a DAT of 4,000 games, every file known to the
// verification cache, side by side with `verify` of the same cached folder in the same run.
#include "Measure.h"
#include "verify/VerifyCache.h"
#include "verify/VerifyFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Builds a temporary folder of random files, has VerifyFiles hash them in this process, and writes
// a DAT from the digests it gives. The same step runs with the cache that the command-line tool is
// then pointed at through XDG_CACHE_HOME, so that variable has to be set before the cache object
// is made and before a tool is started. One untimed report must find the expected number of games
// before timing begins. After that verify and report run in turn as child processes, and their
// median wall times are printed.
extern char** environ;

using namespace cartolux;

namespace {

// WriteDat takes file 3g for game g, so (kHad - 1) * 3 must stay below kFiles: here the last one
// is 2999 * 3 = 8997 of 10000.
constexpr int kFiles = 10000;
constexpr int kGames = 4000;
constexpr int kHad = 3000; // games whose ROM is among the files; the rest are missing
constexpr std::size_t kFileSize = 4096;

std::vector<std::string> MakeFolder(const std::string& folder) {
    std::filesystem::create_directories(folder);
    // The fixed seed gives the same file contents in every run of the bench.
    std::mt19937 noise(20261220);
    std::vector<std::string> paths;
    std::string bytes(kFileSize, '\0');
    for (int i = 0; i < kFiles; ++i) {
        for (char& byte : bytes)
            byte = static_cast<char>(noise());
        char name[32];
        std::snprintf(name, sizeof name, "rom%05d.sfc", i);
        paths.push_back(folder + "/" + name);
        // The stream is a temporary, so each file is flushed and closed at the end of this
        // statement, before anything reads it.
        std::ofstream(paths.back(), std::ios::binary) << bytes;
    }
    return paths;
}

// A game for each of the first kHad files, by SHA-1, by CRC32 and size or by MD5 in turn, and
// games of no file after them.
void WriteDat(const std::string& path, const std::vector<VerifyOutcome>& outcomes) {
    std::ofstream dat(path);
    dat << "<?xml version=\"1.0\"?>\n<datafile>\n<header><name>Bench</name></header>\n";
    for (int g = 0; g < kGames; ++g) {
        dat << "<game name=\"Game " << g << "\"><rom name=\"Game " << g << ".sfc\" size=\""
            << kFileSize << "\"";
        if (g < kHad) {
            // The outcome's check is dereferenced untested, so each file used here must have been
            // read successfully. Game 4 takes file 12 and, as 4 % 3 is 1, is described by its
            // CRC32.
            const DumpDigest& digest = outcomes[static_cast<std::size_t>(g) * 3].check->digest;
            char crc[9];
            std::snprintf(crc, sizeof crc, "%08x", digest.crc32);
            dat << (g % 3 == 0   ? " sha1=\"" + digest.sha1
                    : g % 3 == 1 ? " crc=\"" + std::string(crc)
                                 : " md5=\"" + digest.md5)
                << "\"";
        } else {
            // A number made from the game's index instead of a file's digest: game 3000 gets bb8.
            // The stream must go back to decimal, or the next game's name and size would be
            // printed in hex.
            dat << " crc=\"" << std::hex << g << std::dec << "\"";
        }
        dat << "/></game>\n";
    }
    dat << "</datafile>\n";
}

// True only if the program started, ended by itself and returned 0; death by a signal counts as
// failure. The argument pointers borrow from the caller's strings, which outlive the call.
bool Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output is discarded, so the timing includes no terminal or pipe reader.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The report's "have" lines: a report that matched nothing would be quick for nothing.
int HaveLines(const std::string& dat, const std::string& folder) {
    const std::string command = std::string(CARTOLUX_ROM_TOOL) + " report --format json --dat '" +
                                dat + "' '" + folder + "'";
    FILE* output = ::popen(command.c_str(), "r");
    if (!output)
        return -1;
    // A line longer than the buffer arrives in pieces, but only its first piece can start with the
    // prefix, so it still counts once. A failed popen gives -1, which can't equal kHad.
    int have = 0;
    char line[512];
    while (std::fgets(line, sizeof line, output))
        have += std::string_view(line).starts_with("{\"status\": \"have\"") ? 1 : 0;
    ::pclose(output);
    return have;
}

} // namespace

int main(int argc, char** argv) {
    // Text that is no number reads as 0 and is raised to one run, so the medians have a sample.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("cartolux-collection-bench-" + std::to_string(getpid()));
    const std::string folder = (root / "roms").string();
    const std::string dat = (root / "bench.dat").string();
    // The tools and this process share one cache of their own.
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    std::printf("Making %d files and a DAT of %d games in %s...\n", kFiles, kGames, root.c_str());
    const std::vector<std::string> paths = MakeFolder(folder);
    std::vector<VerifyOutcome> outcomes;
    {
        // The inner block destroys this cache object before any tool opens the same cache folder.
        VerifyCache cache;
        outcomes = VerifyFiles(
            paths, {.threads = DefaultVerifyThreads(), .cache = &cache, .progress = {}});
    }
    WriteDat(dat, outcomes);

    const std::vector<std::string> verify = {CARTOLUX_ROM_TOOL, "verify", "--format", "json",
                                             folder};
    const std::vector<std::string> report = {CARTOLUX_ROM_TOOL, "report", "--dat", dat,
                                             "--format",        "json",   folder};
    if (const int have = HaveLines(dat, folder); have != kHad) {
        std::fprintf(stderr, "the report has %d games, not %d\n", have, kHad);
        return 1;
    }
    bench::Samples verifyTimes;
    bench::Samples reportTimes;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        // Run stands before ok so that a failure doesn't skip later runs; the other order would
        // time an empty call.
        verifyTimes.time([&] { ok = Run(verify) && ok; });
        reportTimes.time([&] { ok = Run(report) && ok; });
    }
    // Removed before ok is looked at, so a failed run leaves no folder behind either.
    std::filesystem::remove_all(root);
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf("%d files, %d games (%d had), every file in the cache, median of %d runs\n", kFiles,
                kGames, kHad, runs);
    std::printf("  cartolux-rom verify, cached            %8.1f ms\n", verifyTimes.median());
    // The target is only printed; missing it doesn't change the exit status.
    std::printf("  cartolux-rom report, cached            %8.1f ms  (target under 1000 ms)\n",
                reportTimes.median());
    std::printf("  report / verify                        %8.3f\n",
                reportTimes.median() / verifyTimes.median());
    return 0;
}
