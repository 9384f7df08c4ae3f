// What building a set costs, each beside a floor measured in the same run, with a warm page
// cache and the verification cache filled (as after any earlier reading of the inputs):
// copying 2,000 ROMs of 256 KiB into a set against `cp -r` of the same folder, moving 3,000
// within one file system against a loop of renames, and zipping the 2,000 against deflating
// them at level 9 with zlib on one thread, divided by the threads the zips are made on.
#include "Measure.h"
#include "ToolRun.h"
#include "organize/SetRun.h"
#include "romimage/RomImageBuilder.h"
#include "verify/DumpCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace cartolux;
namespace fs = std::filesystem;

namespace {

constexpr int kCopied = 2000;
constexpr int kMoved = 3000;
// 2,000 of these make 500 MiB, which ReadAll later holds in memory at once.
constexpr std::size_t kRomSize = 256 << 10;
constexpr std::size_t kMovedSize = 16 << 10;
// The targets are ratios to the floor and are only printed: missing one leaves the exit status at
// 0.
constexpr double kCopyTarget = 1.5;
constexpr double kMoveTarget = 10;
constexpr double kZipTarget = 1.2;

// Code-like bytes: runs of repeats between random ones, which deflate about as ROMs do.
std::vector<std::uint8_t> Image(int i, std::size_t size) {
    // The builder is asked for at least 32 KiB and the result cut to size, so a 16 KiB ROM is the
    // first half of a 32 KiB image.
    std::vector<std::uint8_t> image = BuildRomImage(
        {.title = "BENCH " + std::to_string(i), .imageSize = std::max<std::size_t>(size, 0x8000)});
    image.resize(size);
    // A xorshift generator, which would stay at zero if it started there. The seed differs with i,
    // so the ROMs of a set differ from one another, and a ROM comes out the same each time it is
    // made.
    std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(i);
    for (std::size_t at = 0; at < image.size();) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        // The top four bits give a run of 1 to 16 bytes: a state of 0xA0000000 gives 1 + 10 = 11.
        // The first byte is the state's lowest, the others all repeat its second lowest.
        const std::size_t run = 1 + (state >> 28);
        // Positions 0x7FB0 to 0x7FFF are passed over but still counted, so what the builder wrote
        // there survives the noise.
        for (std::size_t k = 0; k < run && at < image.size(); ++k, ++at)
            if (at < 0x7FB0 || at >= 0x8000)
                image[at] = static_cast<std::uint8_t>(k == 0 ? state : state >> 8);
    }
    return image;
}

// The folder's ROMs and a DAT of one game each, made from what a check of each file says.
void MakeSet(const std::string& folder, const std::string& dat, int count, std::size_t size) {
    fs::create_directories(folder);
    std::ofstream out(dat);
    out << "<?xml version=\"1.0\"?>\n<datafile><header><name>Bench</name></header>\n";
    for (int i = 0; i < count; ++i) {
        const std::string path = folder + "/rom" + std::to_string(i) + ".sfc";
        // Ends the whole program, since figures from an incomplete set would mean nothing.
        if (!WriteFileBytes(path, Image(i, size))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
        const std::optional<DumpCheck> check = CheckDumpFile(path);
        // Eight hex digits, padded with zeros, and the terminator.
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", check->digest.crc32);
        out << "<game name=\"Game " << i << " (USA)\"><rom name=\"Game " << i
            << " (USA).sfc\" size=\"" << size << "\" crc=\"" << crc << "\" md5=\""
            << check->digest.md5 << "\" sha1=\"" << check->digest.sha1 << "\"/></game>\n";
    }
    out << "</datafile>\n";
}

// Reads the files by the names MakeSet gave them, ahead of the timing, so that DeflateAll's figure
// holds no file reading.
std::vector<std::vector<std::uint8_t>> ReadAll(const std::string& folder, int count) {
    std::vector<std::vector<std::uint8_t>> all;
    for (int i = 0; i < count; ++i) {
        std::ifstream in(folder + "/rom" + std::to_string(i) + ".sfc", std::ios::binary);
        all.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

// What the zips' deflating costs at least: zlib at level 9, raw, as a zip's members are.
void DeflateAll(const std::vector<std::vector<std::uint8_t>>& roms) {
    // One buffer serves every ROM in turn, its contents overwritten each time; none may be larger
    // than kRomSize, or the bound no longer holds.
    std::vector<std::uint8_t> out(compressBound(kRomSize) + 64);
    for (const std::vector<std::uint8_t>& rom : roms) {
        z_stream stream{};
        // Negative window bits ask zlib for a raw stream, without its header and checksum.
        deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = const_cast<std::uint8_t*>(rom.data());
        stream.avail_in = static_cast<uInt>(rom.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        // The whole input and enough room for the output are there at once, so a single finishing
        // call does it.
        deflate(&stream, Z_FINISH);
        deflateEnd(&stream);
    }
}

void Copy(const std::string& from, const std::string& to) {
    fs::create_directories(to);
    // The contents of from land directly in to, with no folder of from's name between them.
    fs::copy(from, to, fs::copy_options::recursive);
}

bool RenameAll(const std::string& from, const std::string& to, int count) {
    fs::create_directories(to);
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        const std::string name = "/rom" + std::to_string(i) + ".sfc";
        // The rename stands before && so that it still runs after an earlier one failed; the other
        // way round, one failure would skip the rest and shorten the time.
        ok = std::rename((from + name).c_str(), (to + name).c_str()) == 0 && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // An argument of 0, or one that is no number, gives one run, so each median has a sample.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // The process id keeps two benches running at once out of each other's folders.
    const fs::path root =
        fs::temp_directory_path() / ("cartolux-organize-bench-" + std::to_string(getpid()));
    const std::string copyIn = (root / "copy").string();
    const std::string moveMaster = (root / "move-master").string();
    const std::string copyDat = (root / "copy.xml").string();
    const std::string moveDat = (root / "move.xml").string();
    // Given to every organize run, so they share one cache and data folder, apart from the user's
    // own and removed with root.
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + (root / "cache").string(),
                                          "XDG_DATA_HOME=" + (root / "data").string()};
    std::printf("Making %d ROMs of %zu KiB and %d of %zu KiB in %s...\n", kCopied, kRomSize >> 10,
                kMoved, kMovedSize >> 10, root.c_str());
    MakeSet(copyIn, copyDat, kCopied, kRomSize);
    MakeSet(moveMaster, moveDat, kMoved, kMovedSize);
    // Options go before the input folder, which comes last. A timed call includes starting the
    // tool's process, as the timed cp -r does.
    const auto organize = [&](const std::string& dat, const std::string& out, const std::string& in,
                              std::vector<std::string> options) {
        std::vector<std::string> arguments{CARTOLUX_ROM_TOOL, "organize", "--quiet", "--dat", dat,
                                           "--output",        out};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(in);
        return bench::RunTool(arguments, env).ok;
    };
    // Not timed: it goes over the copy inputs beforehand, so the first timed run is no colder than
    // the later ones.
    bool ok = organize(copyDat, (root / "none").string(), copyIn, {"--dry-run"});
    const std::vector<std::vector<std::uint8_t>> roms = ReadAll(copyIn, kCopied);

    bench::Samples cp;
    bench::Samples copied;
    bench::Samples zipped;
    bench::Samples deflated;
    bench::Samples renamed;
    bench::Samples moved;
    // Each round takes every measurement once, under output names of its own, so that a slow spell
    // of the machine touches floors and results alike.
    for (int run = 0; run < runs; ++run) {
        const std::string out = (root / ("out" + std::to_string(run))).string();
        // Here too the call comes before && ok, so a failed run does not stop later ones from
        // being made.
        cp.time([&] { ok = bench::RunTool({"cp", "-r", copyIn, out + "-cp"}).ok && ok; });
        copied.time([&] { ok = organize(copyDat, out + "-set", copyIn, {}) && ok; });
        zipped.time([&] { ok = organize(copyDat, out + "-zip", copyIn, {"--zip"}) && ok; });
        deflated.time([&] { DeflateAll(roms); });
        // Moves start from a fresh folder each time, its checks kept by a dry run first.
        const std::string moveIn = out + "-move-in";
        // Copied from the master, which is never moved from, because the timed move takes the
        // files out of its input folder.
        Copy(moveMaster, moveIn);
        ok = organize(moveDat, out + "-none", moveIn, {"--dry-run"}) && ok;
        moved.time([&] { ok = organize(moveDat, out + "-moved", moveIn, {"--move"}) && ok; });
        // The rename loop needs its own copy, as moveIn has already been through the move.
        Copy(moveMaster, moveIn + "-loop");
        renamed.time([&] { ok = RenameAll(moveIn + "-loop", out + "-renamed", kMoved) && ok; });
        for (const char* suffix :
             {"-cp", "-set", "-zip", "-move-in", "-none", "-moved", "-move-in-loop", "-renamed"})
            fs::remove_all(out + suffix);
    }
    // Removed before ok is looked at, so a failed bench leaves no files behind either.
    fs::remove_all(root);
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    const unsigned threads = DefaultSetThreads();
    // The floor supposes deflating spreads perfectly: 8000 ms on one thread with 8 threads gives
    // 1000 ms, and zips made in 1150 ms then print a ratio of 1.15.
    const double zipFloor = deflated.median() / threads;
    std::printf("%s, %s; warm caches, median of %d runs\n", bench::CpuModel().c_str(),
                bench::Today().c_str(), runs);
    std::printf("  cp -r of %d files                %8.1f ms\n", kCopied, cp.median());
    std::printf("  organize --copy                  %8.1f ms\n", copied.median());
    std::printf("  copy / cp -r                     %8.2f   (target at most %.1f)\n",
                copied.median() / cp.median(), kCopyTarget);
    std::printf("  rename loop of %d files        %8.1f ms\n", kMoved, renamed.median());
    std::printf("  organize --move                  %8.1f ms\n", moved.median());
    std::printf("  move / rename loop               %8.2f   (target at most %.0f)\n",
                moved.median() / renamed.median(), kMoveTarget);
    std::printf("  deflate -9 on one thread         %8.1f ms\n", deflated.median());
    std::printf("  organize --zip on %u threads      %8.1f ms\n", threads, zipped.median());
    std::printf("  zip / (deflate / %u)              %8.2f   (target at most %.1f)\n", threads,
                zipped.median() / zipFloor, kZipTarget);
    return 0;
}
