// `cartolux-rom info` of one zip of many entries against `cartolux-rom verify` of the same zip
// in the same run, each with an empty cache: info reads every entry's header in one walk over
// the archive, as verify reads every entry once. The zips are made with bsdtar (Debian's
// libarchive-tools). The core alone, no display.
#include "Measure.h"
#include "romimage/RomImageBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace cartolux;

namespace {

constexpr int kEntries[] = {5000, 20000};

// The command through the shell, its output thrown away; false when it did not end by itself
// (info exits 1 for an entry without a header, which is what it should do).
bool Shell(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return status != -1 && WIFEXITED(status);
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// A zip of `count` entries: empty ones, or small LoROM images.
std::string MakeZip(const std::filesystem::path& root, int count, bool empty) {
    const std::filesystem::path folder =
        root / ((empty ? "empty-" : "roms-") + std::to_string(count));
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> image = BuildRomImage({.title = "INFO BENCH"});
    for (int i = 0; i < count; ++i) {
        const std::string path = (folder / ("rom" + std::to_string(i) + ".sfc")).string();
        if (!WriteFileBytes(path, empty ? std::vector<std::uint8_t>{} : image)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
    const std::string zip = folder.string() + ".zip";
    if (!Shell("bsdtar --format zip -cf " + Quoted(zip) + " -C " + Quoted(folder.string()) +
               " .")) {
        std::fprintf(stderr, "bsdtar could not make %s\n", zip.c_str());
        std::exit(1);
    }
    std::filesystem::remove_all(folder);
    return zip;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("cartolux-info-bench-" + std::to_string(getpid()));
    const std::string cache = (root / "cache").string();
    std::printf("info against verify of one zip, empty caches, median of %d runs, %s, %s\n", runs,
                bench::CpuModel().c_str(), bench::Today().c_str());
    std::printf("%-28s %10s %10s %7s\n", "zip", "info ms", "verify ms", "ratio");
    bool ok = true;
    for (const int count : kEntries) {
        for (const bool empty : {true, false}) {
            const std::string zip = MakeZip(root, count, empty);
            const std::string tool = "XDG_CACHE_HOME=" + Quoted(cache) + " " CARTOLUX_ROM_TOOL;
            bench::Samples info;
            bench::Samples verify;
            for (int run = 0; run < runs; ++run) {
                std::filesystem::remove_all(cache);
                info.time([&] { ok = Shell(tool + " info " + Quoted(zip)) && ok; });
                std::filesystem::remove_all(cache);
                verify.time([&] { ok = Shell(tool + " verify --quiet " + Quoted(zip)) && ok; });
            }
            const std::string name =
                std::to_string(count) + (empty ? " empty entries" : " ROMs of 32 KiB");
            std::printf("%-28s %10.1f %10.1f %7.2f\n", name.c_str(), info.median(), verify.median(),
                        info.median() / verify.median());
        }
    }
    std::filesystem::remove_all(root);
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    return 0;
}
