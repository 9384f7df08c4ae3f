// Loading a Logiqx DAT of 100,000 games and one of 1.16 million (about 300 MB), each in a
// process of its own, beside libxml2 parsing the same file with nothing kept: time, and the
// peak memory of the whole process against a process that loads nothing. Arguments: the runs
// (5), and a probe built from an earlier version, measured beside (`load FILE` prints the
// milliseconds and the entries, as DatProbe.cpp does).
#include "Measure.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace cartolux;

namespace {

// Each call moves the caller's state on by a fixed step and scrambles the result, so the same
// starting state gives the same sequence of numbers.
std::uint64_t NextNoise(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Appends `digits` hex digits, lowest four bits first. One 64-bit number holds 16 digits, so a
// CRC32 of 8 draws one number and a SHA-1 of 40 draws three, dropping what is left of the last.
void PutHex(std::string& out, std::uint64_t& noise, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::uint64_t bits = 0;
    for (int i = 0; i < digits; ++i) {
        if (i % 16 == 0)
            bits = NextNoise(noise);
        out += kDigits[bits & 0xF];
        bits >>= 4;
    }
}

// Games as a No-Intro DAT writes them: a name of 24 characters, the same as description, and
// one rom with size, CRC32, MD5 and SHA-1; a fifth of them clones of the game before.
std::uint64_t WriteDat(const std::string& path, int games) {
    std::ofstream dat(path, std::ios::binary);
    dat << "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management "
           "Datafile//EN\" \"http://www.logiqx.com/dats/datafile.dtd\">\n<datafile>\n\t<header>\n"
           "\t\t<name>Bench</name>\n\t\t<version>1</version>\n\t</header>\n";
    // A fixed start for the noise: every run of the benchmark writes the same bytes for a given
    // number of games, so its figures can be compared from run to run.
    std::uint64_t noise = 20261220;
    std::string text;
    // "Game Title 0000000 (USA)" is 24 characters and its terminator, which fits for both sizes:
    // 1,159,999 still has the seven digits the format pads to.
    char name[32];
    char parent[32];
    for (int g = 0; g < games; ++g) {
        std::snprintf(name, sizeof name, "Game Title %07d (USA)", g);
        text.clear();
        text += "\t<game name=\"";
        text += name;
        // Games 4, 9, 14 and so on are clones. Game 0 takes the other branch, so `parent` is
        // filled before it is first read; at game 4 it holds the name of game 3.
        if (g % 5 == 4) {
            text += "\" cloneof=\"";
            text += parent;
        } else {
            std::snprintf(parent, sizeof parent, "%s", name);
        }
        text += "\">\n\t\t<description>";
        text += name;
        text += "</description>\n\t\t<rom name=\"";
        text += name;
        text += ".sfc\" size=\"1048576\" crc=\"";
        PutHex(text, noise, 8);
        text += "\" md5=\"";
        PutHex(text, noise, 32);
        text += "\" sha1=\"";
        PutHex(text, noise, 40);
        text += "\"/>\n\t</game>\n";
        dat << text;
    }
    dat << "</datafile>\n";
    // Closed before the size is asked for, or the bytes still in the stream's buffer would be
    // missing from it.
    dat.close();
    return std::filesystem::file_size(path);
}

struct Probe {
    double ms = 0;         // as the probe measured it
    // In floor mode these are elements: three a game (game, description, rom) and four around
    // them, so 300,004 for 100,000 games. The two counts are therefore not compared with each
    // other.
    std::size_t count = 0; // entries (or elements) it read
    double peakMb = 0;     // the whole process's
    bool ok = false;
};

// Runs one command with its standard output on a pipe and gives what it printed together with its
// peak memory. arguments[0] is the path of the program, as execv searches no PATH. Any failure
// leaves `ok` false.
Probe RunProbe(const std::vector<std::string>& arguments) {
    int out[2];
    if (::pipe(out) != 0)
        return {};
    std::vector<char*> argv;
    // The pointers reach into the strings of `arguments`, which outlive the exec; execv wants them
    // writable by type only, and ended by a null pointer.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The child ends with _exit when exec fails, so that it does not flush a copy of the parent's
    // buffered output; its 127 then makes `ok` false.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char text[128] = {};
    // Waits until the probe prints its one short line. A probe that ends without printing gives 0
    // here, not a hang, because the parent has already closed its own writing end.
    const ssize_t got = ::read(out[0], text, sizeof text - 1);
    ::close(out[0]);
    int status = 0;
    // wait4 fills this for the one child it waits for, so an earlier probe's peak does not leak
    // into this one's.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Probe probe;
    probe.ok = got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
               std::sscanf(text, "%lf %zu", &probe.ms, &probe.count) == 2;
    // Linux gives ru_maxrss in KiB, so 61,440 becomes 60 MB.
    probe.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return probe;
}

// Times are kept as samples for a median, while each peak is the largest of the runs; `entries` is
// the last run's.
struct Figures {
    bench::Samples load, floor, earlier;
    double peakMb = 0, floorPeakMb = 0, earlierPeakMb = 0;
    std::size_t entries = 0;
};

// Takes load, floor and the earlier version in turn within each run, so a machine that slows down
// midway weighs on all of them. Stops at the first failed probe, leaving the figures gathered so
// far.
bool Measure(const std::string& dat, int runs, const std::string& earlier, Figures& figures) {
    for (int run = 0; run < runs; ++run) {
        const Probe load = RunProbe({CARTOLUX_DAT_PROBE, "load", dat});
        const Probe floor = RunProbe({CARTOLUX_DAT_PROBE, "floor", dat});
        if (!load.ok || !floor.ok)
            return false;
        figures.load.add(load.ms);
        figures.floor.add(floor.ms);
        figures.peakMb = std::max(figures.peakMb, load.peakMb);
        figures.floorPeakMb = std::max(figures.floorPeakMb, floor.peakMb);
        figures.entries = load.count;
        if (!earlier.empty()) {
            const Probe before = RunProbe({earlier, "load", dat});
            // An earlier version that reads another number of entries did other work, and its time
            // would say nothing beside this one's.
            if (!before.ok || before.count != load.count)
                return false;
            figures.earlier.add(before.ms);
            figures.earlierPeakMb = std::max(figures.earlierPeakMb, before.peakMb);
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Text that is no number gives 0 from atoi and so one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string earlier = argc > 2 ? argv[2] : "";
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("cartolux-dat-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    // The baseline that is subtracted below: what the probe's process takes merely to start.
    const Probe none = RunProbe({CARTOLUX_DAT_PROBE, "none"});
    std::printf("DAT loading, %s, %s, median of %d runs (memory: the largest peak)\n",
                bench::CpuModel().c_str(), bench::Today().c_str(), runs);
    std::printf("  a process that loads nothing: %.1f MB\n", none.peakMb);
    struct Size {
        int games;
        // Only printed beside the figures; a missed target does not change the exit code.
        const char* target;
    };
    bool ok = none.ok;
    for (const Size size : {Size{100000, "target at most 150 ms and 60 MB"},
                            Size{1160000, "target at most 2 bytes of memory a DAT byte"}}) {
        const std::string dat = (root / ("bench-" + std::to_string(size.games) + ".dat")).string();
        const std::uint64_t bytes = WriteDat(dat, size.games);
        Figures figures;
        // Measure stands first so that the second size is still measured after the first has
        // failed.
        ok = Measure(dat, runs, earlier, figures) && ok;
        // Removed at once, so the two DATs never take up disk space together.
        std::filesystem::remove(dat);
        // In units of 1024 * 1024 bytes like the peaks, so dividing one by the other gives bytes a
        // DAT byte: a peak of 450 MB for a DAT of 300 MB is 1.50.
        const double datMb = static_cast<double>(bytes) / (1024.0 * 1024.0);
        std::printf("%d games, %.1f MB of DAT (%s)\n", size.games, datMb, size.target);
        std::printf("  load into the index          %9.1f ms  %7.1f MB  (%zu entries)\n",
                    figures.load.median(), figures.peakMb, figures.entries);
        std::printf("  libxml2 alone, nothing kept  %9.1f ms  %7.1f MB\n", figures.floor.median(),
                    figures.floorPeakMb);
        std::printf("  load / libxml2 alone         %9.2f\n",
                    figures.load.median() / figures.floor.median());
        std::printf("  memory a DAT byte            %9.2f bytes (%.2f beyond the empty process)\n",
                    figures.peakMb / datMb, (figures.peakMb - none.peakMb) / datMb);
        if (!earlier.empty())
            std::printf(
                "  the earlier version          %9.1f ms  %7.1f MB  (%.2f bytes a DAT byte; "
                "time %.2f, memory %.2f of it)\n",
                figures.earlier.median(), figures.earlierPeakMb, figures.earlierPeakMb / datMb,
                figures.load.median() / figures.earlier.median(),
                figures.peakMb / figures.earlierPeakMb);
    }
    std::filesystem::remove_all(root);
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    return 0;
}
