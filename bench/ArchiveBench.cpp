// What looking inside archives costs, each beside a floor measured in the same run: the listing
// of a folder of 1,000 one-ROM zips against the same ROMs as loose files, with the archive
// header cache empty and filled, and its CPU against inflating each entry's first 66 KiB with
// zlib alone; one zip of 4,000 ROMs against zlib alone and the same 4,000 loose; a first
// verification of one zip of 2,000 and of 4,000 ROMs against the same ROMs loose; and the peak
// memory of cartolux-listing over one zip of 100,000 ROMs.
#include "Measure.h"
#include "ToolRun.h"
#include "archive/ArchiveHeaderCache.h"
#include "common/ProcessTimeZone.h"
#include "common/UsableCpus.h"
#include "library/RomFileList.h"
#include "library/RomListRow.h"
#include "listing/ListingWriter.h"
#include "romimage/RomImageBuilder.h"

#include <archive.h>
#include <archive_entry.h>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

using cartolux::bench::RunTool;
using cartolux::bench::Samples;
using cartolux::bench::ToolRun;

constexpr int kRoms = 1000;
constexpr int kDefaultRuns = 7;
constexpr double kTarget = 3.0;
constexpr double kCpuTarget = 1.5;
constexpr int kBigZipRoms = 4000;
// Its listing's CPU against zlib alone inflating as much of each entry, jumping to it from the
// central directory: the figure that counts for one big zip, as for many small ones.
constexpr double kBigZipCpuTarget = kCpuTarget;
// Verifying one zip of this many ROMs against the same loose; the big zip is the other size.
constexpr int kVerifyZipRoms = 2000;
constexpr double kVerifyZipTarget = 2.0;
constexpr int kHugeZipRoms = 100000;
constexpr double kHugeZipMegabytes = 200;
// As far as any header place of a LoROM or HiROM image reaches, with a copier header.
constexpr std::size_t kHeaderReach = 66 << 10;

// Real cartridge sizes, 2 to 32 Mbit. The first 128 KiB hold code-like bytes that compress
// about as ROM data does; the rest is zeros, a hole in the loose file, so the folders stay
// small while every entry's stream is as long as the ROM.
constexpr std::size_t kSizes[] = {256 << 10, 512 << 10, 1 << 20, 2 << 20, 4 << 20};
constexpr std::size_t kFilled = 128 << 10;

bool InHeaderWindow(std::size_t offset) {
    const auto near = [&](std::size_t header) {
        return offset + 0x20 >= header && offset < header + 0x40;
    };
    return near(0x7FC0) || near(0xFFC0);
}

std::vector<std::uint8_t> BenchImage(int i, std::size_t size, std::size_t filled) {
    const bool hirom = i % 2 == 1 && size > 0x10000;
    std::vector<std::uint8_t> image = cartolux::BuildRomImage(
        {.mapping = hirom ? cartolux::Mapping::HiROM : cartolux::Mapping::LoROM,
         .title = (hirom ? "Bench HiROM " : "BENCH LOROM ") + std::to_string(i),
         .romSizeCode = static_cast<std::uint8_t>(0x08 + i % 5),
         .imageSize = size});
    // Runs of repeated bytes between random ones, roughly what code and tiles compress to.
    std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(i);
    for (std::size_t offset = 0; offset < filled && offset < image.size();) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        const std::size_t run = 1 + (state >> 28);
        for (std::size_t k = 0; k < run && offset < filled; ++k, ++offset)
            if (!InHeaderWindow(offset))
                image[offset] = static_cast<std::uint8_t>(k == 0 ? state : state >> 8) | 1;
    }
    return image;
}

std::vector<std::uint8_t> BenchImage(int i) {
    return BenchImage(i, kSizes[static_cast<std::size_t>(i) % std::size(kSizes)], kFilled);
}

bool WriteSparse(const std::string& path, const std::vector<std::uint8_t>& image) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::size_t filled = std::min(image.size(), kFilled + 0x10000);
    const bool ok = ::write(fd, image.data(), filled) == static_cast<ssize_t>(filled) &&
                    ::ftruncate(fd, static_cast<off_t>(image.size())) == 0;
    return ::close(fd) == 0 && ok;
}

// A zip written one entry at a time, so the many-entry ones never sit in memory.
class ZipWriter {
public:
    explicit ZipWriter(const std::string& path)
        : zip_(archive_write_new(), archive_write_free) {
        ok_ = archive_write_set_format_zip(zip_.get()) == ARCHIVE_OK &&
              archive_write_open_filename(zip_.get(), path.c_str()) == ARCHIVE_OK;
    }
    void add(const std::string& name, const std::vector<std::uint8_t>& image) {
        const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                             archive_entry_free);
        archive_entry_copy_pathname(entry.get(), name.c_str());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(image.size()));
        ok_ = ok_ && archive_write_header(zip_.get(), entry.get()) == ARCHIVE_OK &&
              archive_write_data(zip_.get(), image.data(), image.size()) ==
                  static_cast<la_ssize_t>(image.size());
    }
    bool close() { return archive_write_close(zip_.get()) == ARCHIVE_OK && ok_; }

private:
    std::unique_ptr<archive, int (*)(archive*)> zip_;
    bool ok_ = false;
};

bool WriteZip(const std::string& path, const std::string& name,
              const std::vector<std::uint8_t>& image) {
    ZipWriter zip(path);
    zip.add(name, image);
    return zip.close();
}

// One zip entry inflated with zlib alone as far as its header places reach, from its local
// header at `at` on: whether it went that far.
bool InflateEntryStart(int fd, off_t at, std::vector<std::uint8_t>& in,
                       std::vector<std::uint8_t>& out) {
    constexpr std::size_t kLocalHeader = 30;
    std::array<std::uint8_t, kLocalHeader> header{};
    if (::pread(fd, header.data(), header.size(), at) != static_cast<ssize_t>(header.size()))
        return false;
    at += static_cast<off_t>(kLocalHeader + (header[26] | header[27] << 8) +
                             (header[28] | header[29] << 8));
    z_stream stream{};
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int status = Z_OK;
    while (status == Z_OK && stream.avail_out > 0) {
        const ssize_t got = ::pread(fd, in.data(), in.size(), at);
        if (got <= 0)
            break;
        at += got;
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(got);
        while (status == Z_OK && stream.avail_out > 0 && stream.avail_in > 0)
            status = inflate(&stream, Z_NO_FLUSH);
    }
    inflateEnd(&stream);
    return stream.avail_out == 0;
}

// The floor of a first listing's CPU: each zip's one entry inflated as far as its header
// places reach. Gives the zips inflated that far.
int InflateHeaderReach(const std::vector<std::string>& zips) {
    int inflated = 0;
    std::vector<std::uint8_t> in(64 << 10);
    std::vector<std::uint8_t> out(kHeaderReach);
    for (const std::string& path : zips) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        inflated += InflateEntryStart(fd, 0, in, out) ? 1 : 0;
        ::close(fd);
    }
    return inflated;
}

std::uint32_t Le(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Where each entry's local header stands, from the zip's central directory (no zip64, no
// comment: as ZipWriter writes them). Only the directory is read.
std::vector<off_t> LocalHeaders(const std::string& path) {
    constexpr std::size_t kEnd = 22;
    std::vector<off_t> offsets;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    std::vector<std::uint8_t> end(kEnd);
    const bool ended = fd >= 0 && ::fstat(fd, &status) == 0 &&
                       status.st_size >= static_cast<off_t>(kEnd) &&
                       ::pread(fd, end.data(), kEnd, status.st_size - static_cast<off_t>(kEnd)) ==
                           static_cast<ssize_t>(kEnd) &&
                       Le(end, 0, 4) == 0x06054b50;
    std::vector<std::uint8_t> directory(ended ? Le(end, 12, 4) : 0);
    if (ended && ::pread(fd, directory.data(), directory.size(), Le(end, 16, 4)) ==
                     static_cast<ssize_t>(directory.size()))
        for (std::size_t at = 0; at + 46 <= directory.size() && Le(directory, at, 4) == 0x02014b50;
             at +=
             46 + Le(directory, at + 28, 2) + Le(directory, at + 30, 2) + Le(directory, at + 32, 2))
            offsets.push_back(static_cast<off_t>(Le(directory, at + 42, 4)));
    if (fd >= 0)
        ::close(fd);
    return offsets;
}

// The floor of one big zip's listing: its entries' starts inflated with zlib alone, by as many
// threads as there are CPUs, each taking the next entry. Gives the entries inflated.
int InflateStartsOnAllCpus(const std::string& path, const std::vector<off_t>& entries) {
    std::atomic<std::size_t> next{0};
    std::atomic<int> inflated{0};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    {
        std::vector<std::jthread> threads;
        for (unsigned t = 0; t < cartolux::UsableCpus(); ++t)
            threads.emplace_back([&] {
                std::vector<std::uint8_t> in(64 << 10);
                std::vector<std::uint8_t> out(kHeaderReach);
                for (std::size_t i; (i = next.fetch_add(1)) < entries.size();)
                    inflated += InflateEntryStart(fd, entries[i], in, out) ? 1 : 0;
            });
    }
    ::close(fd);
    return inflated;
}

// cartolux-listing over the folder in a process of its own: its peak resident memory in
// megabytes, and whether it listed `roms` ROMs.
double ListingToolPeakMb(const std::string& folder, const std::string& cache, int roms,
                         bool& listed) {
    const std::string out = folder + ".listing";
    const ToolRun run = RunTool({CARTOLUX_LISTING, folder}, {"XDG_CACHE_HOME=" + cache},
                                cartolux::bench::Peak::Watched, out);
    std::string text;
    if (FILE* file = std::fopen(out.c_str(), "rb")) {
        char buffer[4096];
        while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file))
            text.append(buffer, got);
        std::fclose(file);
    }
    listed = run.ok && text.find("ROMs: " + std::to_string(roms) + "\r\n") != std::string::npos;
    return run.peakMb;
}

// The hidden file list read afresh and the whole listing written from it, as the listing
// tool does, with the header cache of the current $XDG_CACHE_HOME.
std::size_t ListFolder(const std::string& folder, std::string& text) {
    const auto headers = std::make_shared<cartolux::ArchiveHeaderCache>();
    cartolux::RomFileList list;
    list.setArchiveHeaders(headers);
    list.setPath(folder);
    cartolux::ListingFailure failure;
    const std::optional<std::string> listing = cartolux::ListingText(
        {}, {cartolux::RomFolderOf(folder), list.items(), folder, list.error(), headers}, failure);
    text = listing.value_or(std::string());
    return listing ? list.items().size() : 0;
}

std::size_t ListNames(const std::string& folder) {
    cartolux::RomFileList list;
    list.setArchiveHeaders(std::make_shared<cartolux::ArchiveHeaderCache>());
    list.setPath(folder);
    return list.items().size();
}

} // namespace

// The folder of 4,000 loose ROMs and the folder of one zip holding the same.
bool MakeBigZip(const std::string& loose, const std::string& zipped) {
    ZipWriter zip(zipped + "/set of " + std::to_string(kBigZipRoms) + ".zip");
    bool made = true;
    for (int i = 0; i < kBigZipRoms && made; ++i) {
        const std::string name = "rom " + std::to_string(10000 + i) + ".sfc";
        const std::vector<std::uint8_t> image = BenchImage(i, kSizes[i % 3], kFilled);
        made = WriteSparse(loose + "/" + name, image);
        zip.add(name, image);
    }
    return zip.close() && made;
}

bool MakeHugeZip(const std::string& folder) {
    ZipWriter zip(folder + "/set of " + std::to_string(kHugeZipRoms) + ".zip");
    for (int i = 0; i < kHugeZipRoms; ++i)
        zip.add("rom " + std::to_string(100000 + i) + ".sfc", BenchImage(i, 0x8000, 256));
    return zip.close();
}

// The first `roms` of the big zip's loose ROMs linked into `loose`, and a zip of the same.
bool MakeZipOfTheFirst(int roms, const std::string& bigLoose, const std::string& loose,
                       const std::string& zipped) {
    ZipWriter zip(zipped + "/set of " + std::to_string(roms) + ".zip");
    bool made = true;
    for (int i = 0; i < roms && made; ++i) {
        const std::string name = "rom " + std::to_string(10000 + i) + ".sfc";
        std::error_code failed;
        std::filesystem::create_hard_link(bigLoose + "/" + name, loose + "/" + name, failed);
        made = !failed;
        zip.add(name, BenchImage(i, kSizes[i % 3], kFilled));
    }
    return zip.close() && made;
}

// A first verification of a folder, by cartolux-rom in a process of its own, both caches empty:
// the zip's listing is part of it, as it is of a user's first verification.
struct FirstVerify {
    Samples times;
    double peakMb = 0;
    bool ok = true;

    void run(const std::string& folder, const std::string& emptyCache) {
        const ToolRun tool =
            RunTool({CARTOLUX_ROM_TOOL, "verify", "--quiet", "--format", "json", folder},
                    {"XDG_CACHE_HOME=" + emptyCache}, cartolux::bench::Peak::Watched);
        times.add(tool.ms);
        peakMb = std::max(peakMb, tool.peakMb);
        ok = ok && tool.ok;
    }
};

void PrintVerifyRow(int roms, const FirstVerify& loose, const FirstVerify& zip) {
    std::printf("  %-48s%10.1f ms  peak %5.1f MB\n",
                ("loose, " + std::to_string(roms) + " ROMs").c_str(), loose.times.median(),
                loose.peakMb);
    std::printf("  %-48s%10.1f ms  peak %5.1f MB\n",
                ("one zip, " + std::to_string(roms) + " ROMs").c_str(), zip.times.median(),
                zip.peakMb);
}

void PrintRow(const char* what, const Samples& times, int roms, const char* unit = "ms") {
    std::printf("  %-48s%10.1f %s%9.1f us per ROM\n", what, times.median(), unit,
                times.median() * 1000 / roms);
}

void PrintRatio(const char* what, double ratio, double target) {
    std::printf("  %-48s%10.2f   target <= %.2f   %s\n", what, ratio, target,
                ratio <= target ? "met" : "MISSED");
}

int main(int argc, char* argv[]) {
    // As the programs do.
    cartolux::ReadTimeZoneOnce();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    const int bigRuns = std::min(runs, 3);
    const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                       ("cartolux-archive-bench-" + std::to_string(::getpid()));
    const std::string loose = (base / "loose").string();
    const std::string zipped = (base / "zipped").string();
    const std::string bigLoose = (base / "big-loose").string();
    const std::string bigZipped = (base / "big-zipped").string();
    const std::string hugeZipped = (base / "huge-zipped").string();
    const std::string midLoose = (base / "mid-loose").string();
    const std::string midZipped = (base / "mid-zipped").string();
    for (const std::string& folder :
         {loose, zipped, bigLoose, bigZipped, hugeZipped, midLoose, midZipped})
        std::filesystem::create_directories(folder);

    std::uintmax_t zipBytes = 0;
    bool made = true;
    std::vector<std::string> zips;
    for (int i = 0; i < kRoms && made; ++i) {
        const std::string name = "rom " + std::to_string(10000 + i) + ".sfc";
        const std::vector<std::uint8_t> image = BenchImage(i);
        zips.push_back(zipped + "/" + name + ".zip");
        made = WriteSparse(loose + "/" + name, image) && WriteZip(zips.back(), name, image);
        zipBytes += made ? std::filesystem::file_size(zips.back()) : 0;
    }
    const bool bigMade = MakeBigZip(bigLoose, bigZipped);
    const bool hugeMade = MakeHugeZip(hugeZipped);
    const bool midMade = MakeZipOfTheFirst(kVerifyZipRoms, bigLoose, midLoose, midZipped);

    // The header cache lives in the bench's folder: a cold listing gets a cache folder of its
    // own, the warm ones share one the first listing filled.
    int coldCaches = 0;
    const auto useCache = [&](const std::string& name) {
        ::setenv("XDG_CACHE_HOME", (base / name).c_str(), 1);
    };
    const auto useColdCache = [&] {
        useCache("cold-cache-" + std::to_string(++coldCaches));
    };
    Samples looseTimes, coldTimes, warmTimes, namesTimes, coldCpu, inflateCpu;
    Samples bigLooseTimes, bigZipTimes, bigFloorTimes, bigZipCpu, bigFloorCpu;
    FirstVerify midLooseVerify, midZipVerify, bigLooseVerify, bigZipVerify;
    const std::vector<off_t> bigEntries =
        LocalHeaders(bigZipped + "/set of " + std::to_string(kBigZipRoms) + ".zip");
    int bigInflated = 0;
    std::string looseText, coldText, warmText, bigText;
    std::size_t looseCount = 0, coldCount = 0, warmCount = 0, bigLooseCount = 0, bigZipCount = 0;
    int inflated = 0;
    // A first pass of each brings the files into the page cache and fills the warm cache.
    ListFolder(loose, looseText);
    useCache("warm-cache");
    ListFolder(zipped, warmText);
    ListFolder(bigLoose, bigText);
    useColdCache();
    ListFolder(bigZipped, bigText);
    for (int run = 0; run < runs; ++run) {
        looseTimes.time([&] { looseCount = ListFolder(loose, looseText); });
        useColdCache();
        coldTimes.time([&] { coldCount = ListFolder(zipped, coldText); });
        useColdCache();
        coldCpu.cpuTime([&] { ListFolder(zipped, coldText); });
        inflateCpu.cpuTime([&] { inflated = InflateHeaderReach(zips); });
        useCache("warm-cache");
        warmTimes.time([&] { warmCount = ListFolder(zipped, warmText); });
        namesTimes.time([&] { ListNames(zipped); });
        if (run >= bigRuns)
            continue;
        bigLooseTimes.time([&] { bigLooseCount = ListFolder(bigLoose, bigText); });
        useColdCache();
        bigZipTimes.time([&] { bigZipCount = ListFolder(bigZipped, bigText); });
        bigFloorTimes.time([&] {
            bigInflated = InflateStartsOnAllCpus(
                bigZipped + "/set of " + std::to_string(kBigZipRoms) + ".zip", bigEntries);
        });
        useColdCache();
        bigZipCpu.cpuTime([&] { ListFolder(bigZipped, bigText); });
        bigFloorCpu.cpuTime([&] {
            InflateStartsOnAllCpus(bigZipped + "/set of " + std::to_string(kBigZipRoms) + ".zip",
                                   bigEntries);
        });
        const auto emptyCache = [&] {
            return (base / ("verify-cache-" + std::to_string(++coldCaches))).string();
        };
        midLooseVerify.run(midLoose, emptyCache());
        midZipVerify.run(midZipped, emptyCache());
        bigLooseVerify.run(bigLoose, emptyCache());
        bigZipVerify.run(bigZipped, emptyCache());
    }
    bool hugeListed = false;
    const auto hugeStart = std::chrono::steady_clock::now();
    const double hugePeak = hugeMade ? ListingToolPeakMb(hugeZipped, (base / "huge-cache").string(),
                                                         kHugeZipRoms, hugeListed)
                                     : 0;
    const std::chrono::duration<double> hugeTook = std::chrono::steady_clock::now() - hugeStart;
    std::filesystem::remove_all(base);

    const double coldRatio = coldTimes.median() / looseTimes.median();
    const double warmRatio = warmTimes.median() / looseTimes.median();
    std::printf("%u CPUs; median of %d runs (%d for the one big zip), page cache warm\n\n",
                cartolux::UsableCpus(), runs, bigRuns);
    std::printf("%d one-ROM zips of 2 to 32 Mbit, %.1f MB of zips:\n", kRoms, zipBytes / 1048576.0);
    PrintRow("listing, loose files", looseTimes, kRoms);
    PrintRow("listing, one-ROM zips, header cache cold", coldTimes, kRoms);
    PrintRow("listing, one-ROM zips, header cache warm", warmTimes, kRoms);
    PrintRow("  of which the file list, cache warm", namesTimes, kRoms);
    PrintRow("CPU of the listing, header cache cold", coldCpu, kRoms, "ms CPU");
    PrintRow("CPU of zlib inflating 66 KiB of each", inflateCpu, kRoms, "ms CPU");
    std::printf("  %-48s%10.2f\n", "zips cold / loose", coldRatio);
    PrintRatio("zips warm / loose", warmRatio, kTarget);
    PrintRatio("CPU: first listing / zlib inflating 66 KiB", coldCpu.median() / inflateCpu.median(),
               kCpuTarget);
    std::printf("\none zip of %d ROMs of 2 to 8 Mbit against the same loose:\n", kBigZipRoms);
    PrintRow("listing, loose files", bigLooseTimes, kBigZipRoms);
    PrintRow("listing, one zip, header cache cold", bigZipTimes, kBigZipRoms);
    PrintRow("zlib inflating 66 KiB of each, all CPUs", bigFloorTimes, kBigZipRoms);
    PrintRow("CPU of the listing, header cache cold", bigZipCpu, kBigZipRoms, "ms CPU");
    PrintRow("CPU of zlib inflating 66 KiB of each", bigFloorCpu, kBigZipRoms, "ms CPU");
    PrintRatio("CPU: one zip's listing / zlib alone", bigZipCpu.median() / bigFloorCpu.median(),
               kBigZipCpuTarget);
    std::printf("  %-48s%10.2f\n", "wall: one zip's listing / zlib alone",
                bigZipTimes.median() / bigFloorTimes.median());
    std::printf("  %-48s%10.2f   (zlib alone: %.2f)\n", "wall: one zip / loose",
                bigZipTimes.median() / bigLooseTimes.median(),
                bigFloorTimes.median() / bigLooseTimes.median());
    std::printf("\nverifying one zip against the same ROMs loose (cartolux-rom, caches empty):\n");
    PrintVerifyRow(kVerifyZipRoms, midLooseVerify, midZipVerify);
    PrintVerifyRow(kBigZipRoms, bigLooseVerify, bigZipVerify);
    PrintRatio(("one zip / loose, " + std::to_string(kVerifyZipRoms) + " ROMs").c_str(),
               midZipVerify.times.median() / midLooseVerify.times.median(), kVerifyZipTarget);
    PrintRatio(("one zip / loose, " + std::to_string(kBigZipRoms) + " ROMs").c_str(),
               bigZipVerify.times.median() / bigLooseVerify.times.median(), kVerifyZipTarget);
    std::printf("\none zip of %d ROMs through cartolux-listing, header cache cold:\n",
                kHugeZipRoms);
    std::printf("  %-48s%10.1f s\n", "wall time", hugeTook.count());
    PrintRatio("peak resident memory, MB", hugePeak, kHugeZipMegabytes);
    if (!made || looseCount != kRoms || coldCount != kRoms || warmCount != kRoms ||
        inflated != kRoms)
        std::printf(
            "\nNOTE: some ROMs were not written, listed or inflated; the figures are off\n");
    else if (warmText != coldText)
        std::printf("\nNOTE: the warm listing differs from the cold one; the cache is wrong\n");
    if (!bigMade || bigLooseCount != kBigZipRoms || bigZipCount != kBigZipRoms ||
        bigInflated != kBigZipRoms)
        std::printf("NOTE: the big zip or its loose files were not all written or listed\n");
    if (!midMade || !midLooseVerify.ok || !midZipVerify.ok || !bigLooseVerify.ok ||
        !bigZipVerify.ok)
        std::printf("NOTE: a verification of the zips or their loose ROMs failed\n");
    if (!hugeMade || !hugeListed)
        std::printf("NOTE: the zip of %d ROMs was not written or not listed whole\n", kHugeZipRoms);
    return 0;
}
