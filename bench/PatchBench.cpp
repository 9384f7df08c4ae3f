// `cartolux-rom patch create --format bps` side by side with `xdelta3 -9` (Debian's xdelta3, a
// general delta tool) on the same pairs of 8, 32 and 128 MiB in the same run: wall time, peak
// memory and patch size of each, and their ratios. Each patch made is applied back with
// `cartolux-rom patch apply` and must give the modified file. The core alone, no display.
//
// Peak memory is the kernel's own count of each process's largest resident set (ru_maxrss):
// every page mapped into it, its own memory and the pages of files it maps alike. So a program
// that maps its inputs pays for the pages it holds just as one that reads them into buffers of
// its own (xdelta3 does); the system's cache of the files, which neither holds, counts for
// neither.
#include "Measure.h"
#include "common/WholeFile.h"
#include "patch/PatchData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace cartolux;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kSizes[] = {8 * kMiB, 32 * kMiB, 128 * kMiB};
constexpr int kChangedBytes = 100;

// Code-like noise with the padding real ROMs have: a quarter of the image one byte.
PatchBytes MakeRom(std::size_t size, std::mt19937_64& noise) {
    PatchBytes rom(size, 0xFF);
    for (std::size_t at = 0; at + 8 <= size * 3 / 4; at += 8) {
        const std::uint64_t word = noise();
        std::memcpy(rom.data() + at, &word, 8);
    }
    return rom;
}

PatchBytes Scattered(PatchBytes rom, std::mt19937_64& noise) {
    for (int i = 0; i < kChangedBytes; ++i)
        rom[noise() % rom.size()] ^= static_cast<std::uint8_t>(1 + noise() % 255);
    return rom;
}

// A translation-like edit: 64 KiB of new data, and a 256 KiB block moved by 1000 bytes.
PatchBytes Edited(PatchBytes rom, std::mt19937_64& noise) {
    for (std::size_t at = 0x100000; at < 0x110000; ++at)
        rom[at] = static_cast<std::uint8_t>(noise());
    std::memmove(rom.data() + 0x200000 + 1000, rom.data() + 0x200000, 0x40000);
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

struct ProgramRun {
    double ms = 0;
    double peakMb = 0;
    bool ok = false;
};

// The program in a process of its own, its output and messages thrown away. Forked while this
// process is small (the pairs are on disk by then), since the child's peak counts what it held at
// the fork.
ProgramRun Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ProgramRun run;
    int status = 0;
    rusage usage{};
    run.ms = bench::TimeMs([&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (null >= 0 && ::dup2(null, STDOUT_FILENO) >= 0 && ::dup2(null, STDERR_FILENO) >= 0)
                ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        if (pid > 0)
            ::wait4(pid, &status, 0, &usage);
    });
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

bool XdeltaInstalled() {
    return Run({"xdelta3", "-V"}).ok;
}

struct Measured {
    bench::Samples ms;
    double peakMb = 0;
    std::uintmax_t patchBytes = 0;
};

void Measure(Measured& measured, const std::vector<std::string>& arguments,
             const std::string& patch) {
    std::filesystem::remove(patch);
    const ProgramRun run = Run(arguments);
    if (!run.ok) {
        std::fprintf(stderr, "failed: %s\n", arguments.front().c_str());
        std::exit(1);
    }
    measured.ms.add(run.ms);
    measured.peakMb = std::max(measured.peakMb, run.peakMb);
    measured.patchBytes = std::filesystem::file_size(patch);
}

// What `patch apply` makes of the patch must be the modified file.
bool AppliesBack(const std::string& patch, const std::string& original, const std::string& modified,
                 const std::string& out) {
    std::filesystem::remove(out);
    if (!Run({CARTOLUX_ROM_TOOL, "patch", "apply", "-o", out, patch, original}).ok)
        return false;
    int error = 0;
    return ReadWholeFile(out, error) == ReadWholeFile(modified, error);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const bool xdelta = XdeltaInstalled();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("cartolux-patch-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto path = [&folder](const std::string& name) {
        return (folder / name).string();
    };

    std::printf("patch create --format bps against xdelta3 -9 -e, median of %d runs, %s, %s\n",
                runs, bench::CpuModel().c_str(), bench::Today().c_str());
    if (!xdelta)
        std::printf("xdelta3 is not installed (Debian's xdelta3): its columns stay empty\n");
    std::printf("memory: each process's peak resident set, mapped file pages included\n");
    std::printf("%-8s %-22s %8s %8s %6s %7s %7s %7s %6s %7s %7s\n", "pair", "change", "ms",
                "xdelta", "ratio", "ms/MiB", "MB", "xdelta", "ratio", "bytes", "xdelta");
    bool ok = true;
    for (const std::size_t size : kSizes) {
        std::mt19937_64 noise(20261220 + size);
        {
            const PatchBytes original = MakeRom(size, noise);
            const PatchBytes scattered = Scattered(original, noise);
            Write(path("original.sfc"), original);
            Write(path("scattered.sfc"), scattered);
            Write(path("edited.sfc"), Edited(scattered, noise));
        }
        for (const char* kind : {"scattered", "edited"}) {
            const std::string modified = path(std::string(kind) + ".sfc");
            Measured ours;
            Measured theirs;
            for (int run = 0; run < runs; ++run) {
                Measure(ours,
                        {CARTOLUX_ROM_TOOL, "patch", "create", "--format", "bps", "-o",
                         path("made.bps"), path("original.sfc"), modified},
                        path("made.bps"));
                if (xdelta)
                    Measure(theirs,
                            {"xdelta3", "-9", "-e", "-f", "-s", path("original.sfc"), modified,
                             path("made.xdelta")},
                            path("made.xdelta"));
            }
            ok = AppliesBack(path("made.bps"), path("original.sfc"), modified, path("out.sfc")) &&
                 ok;
            const auto ratio = [](double a, double b) {
                return b > 0 ? a / b : 0.0;
            };
            const std::string pair = std::to_string(size / kMiB) + " MiB";
            std::printf(
                "%-8s %-22s %8.1f %8.1f %6.2f %7.2f %7.1f %7.1f %6.2f %7ju %7ju\n", pair.c_str(),
                std::strcmp(kind, "scattered") == 0 ? "100 bytes changed" : "64 KiB new, 256 moved",
                ours.ms.median(), theirs.ms.median(), ratio(ours.ms.median(), theirs.ms.median()),
                ours.ms.median() / static_cast<double>(size / kMiB), ours.peakMb, theirs.peakMb,
                ratio(ours.peakMb, theirs.peakMb), ours.patchBytes, theirs.patchBytes);
        }
    }
    std::filesystem::remove_all(folder);
    if (!ok) {
        std::fprintf(stderr, "a patch made did not apply back to the modified file\n");
        return 1;
    }
    return 0;
}
