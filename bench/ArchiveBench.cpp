// What looking inside archives costs: the listing of a folder of 1,000 one-ROM zips against the
// same ROMs as loose files, measured in the same run, with the archive header cache empty and
// filled.
#include "Measure.h"
#include "library/RomFileList.h"
#include "library/RomListRow.h"
#include "listing/ListingWriter.h"
#include "romimage/RomImageBuilder.h"

#include <archive.h>
#include <archive_entry.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using cartolux::bench::Samples;

constexpr int kRoms = 1000;
constexpr int kDefaultRuns = 7;
constexpr double kTarget = 3.0;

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

std::vector<std::uint8_t> BenchImage(int i) {
    const bool hirom = i % 2 == 1;
    std::vector<std::uint8_t> image = cartolux::BuildRomImage(
        {.mapping = hirom ? cartolux::Mapping::HiROM : cartolux::Mapping::LoROM,
         .title = (hirom ? "Bench HiROM " : "BENCH LOROM ") + std::to_string(i),
         .romSizeCode = static_cast<std::uint8_t>(0x08 + i % 5),
         .imageSize = kSizes[static_cast<std::size_t>(i) % std::size(kSizes)]});
    // Runs of repeated bytes between random ones, roughly what code and tiles compress to.
    std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(i);
    for (std::size_t offset = 0; offset < kFilled && offset < image.size();) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        const std::size_t run = 1 + (state >> 28);
        for (std::size_t k = 0; k < run && offset < kFilled; ++k, ++offset)
            if (!InHeaderWindow(offset))
                image[offset] = static_cast<std::uint8_t>(k == 0 ? state : state >> 8) | 1;
    }
    return image;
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

bool WriteZip(const std::string& path, const std::string& name,
              const std::vector<std::uint8_t>& image) {
    const std::unique_ptr<archive, int (*)(archive*)> zip(archive_write_new(), archive_write_free);
    const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                         archive_entry_free);
    archive_entry_copy_pathname(entry.get(), name.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(image.size()));
    return archive_write_set_format_zip(zip.get()) == ARCHIVE_OK &&
           archive_write_open_filename(zip.get(), path.c_str()) == ARCHIVE_OK &&
           archive_write_header(zip.get(), entry.get()) == ARCHIVE_OK &&
           archive_write_data(zip.get(), image.data(), image.size()) ==
               static_cast<la_ssize_t>(image.size()) &&
           archive_write_close(zip.get()) == ARCHIVE_OK;
}

// The hidden file list read afresh and the whole listing written from it, as the listing
// tool does.
std::size_t ListFolder(const std::string& folder, std::string& text) {
    cartolux::RomFileList list;
    list.setPath(folder);
    cartolux::ListingFailure failure;
    const std::optional<std::string> listing =
        cartolux::ListingText({}, {cartolux::RomFolderOf(folder), list.items(), folder}, failure);
    text = listing.value_or(std::string());
    return listing ? list.items().size() : 0;
}

std::size_t ListNames(const std::string& folder) {
    cartolux::RomFileList list;
    list.setPath(folder);
    return list.items().size();
}

} // namespace

int main(int argc, char* argv[]) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                       ("cartolux-archive-bench-" + std::to_string(::getpid()));
    const std::string loose = (base / "loose").string();
    const std::string zipped = (base / "zipped").string();
    std::filesystem::create_directories(loose);
    std::filesystem::create_directories(zipped);

    std::uintmax_t zipBytes = 0;
    bool made = true;
    for (int i = 0; i < kRoms && made; ++i) {
        const std::string name = "rom " + std::to_string(10000 + i) + ".sfc";
        const std::vector<std::uint8_t> image = BenchImage(i);
        made = WriteSparse(loose + "/" + name, image) &&
               WriteZip(zipped + "/" + name + ".zip", name, image);
        zipBytes += made ? std::filesystem::file_size(zipped + "/" + name + ".zip") : 0;
    }

    // The header cache lives in the bench's folder: a cold listing gets a cache folder of its
    // own, the warm ones share one the first listing filled.
    const auto useCache = [&](const std::string& name) {
        ::setenv("XDG_CACHE_HOME", (base / name).c_str(), 1);
    };
    Samples looseTimes, coldTimes, warmTimes, namesTimes;
    std::string looseText, coldText, warmText;
    std::size_t looseCount = 0, coldCount = 0, warmCount = 0;
    // A first pass of each brings the files into the page cache and fills the warm cache.
    ListFolder(loose, looseText);
    useCache("warm-cache");
    ListFolder(zipped, warmText);
    for (int run = 0; run < runs; ++run) {
        looseTimes.time([&] { looseCount = ListFolder(loose, looseText); });
        useCache("cold-cache-" + std::to_string(run));
        coldTimes.time([&] { coldCount = ListFolder(zipped, coldText); });
        useCache("warm-cache");
        warmTimes.time([&] { warmCount = ListFolder(zipped, warmText); });
        namesTimes.time([&] { ListNames(zipped); });
    }
    std::filesystem::remove_all(base);

    const auto row = [](const char* what, const Samples& times) {
        std::printf("  %-44s%10.1f ms%9.1f us per ROM\n", what, times.median(),
                    times.median() * 1000 / kRoms);
    };
    const double coldRatio = coldTimes.median() / looseTimes.median();
    const double warmRatio = warmTimes.median() / looseTimes.median();
    std::printf("%u CPUs; median of %d runs, page cache warm; %d ROMs of 2 to 32 Mbit, %.1f MB "
                "of zips\n\n",
                std::thread::hardware_concurrency(), runs, kRoms, zipBytes / 1048576.0);
    row("listing, loose files", looseTimes);
    row("listing, one-ROM zips, header cache cold", coldTimes);
    row("listing, one-ROM zips, header cache warm", warmTimes);
    row("  of which the file list, cache warm", namesTimes);
    std::printf("  %-44s%10.2f\n", "zips cold / loose", coldRatio);
    std::printf("  %-44s%10.2f   target <= %.2f   %s\n", "zips warm / loose", warmRatio, kTarget,
                warmRatio <= kTarget ? "met" : "MISSED");
    if (!made || looseCount != kRoms || coldCount != kRoms || warmCount != kRoms)
        std::printf("\nNOTE: some ROMs were not written or listed; the figures are off\n");
    else if (warmText != coldText)
        std::printf("\nNOTE: the warm listing differs from the cold one; the cache is wrong\n");
    return 0;
}
