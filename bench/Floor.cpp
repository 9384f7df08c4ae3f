/*
 * Opens the ROMs one after another, reads their header bytes with one positioned read and asks
 * their length: the plain system-call cost that the folder benchmark divides its other times by.
 */
#include "Floor.h"

#include "header/CartHeader.h"

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux::bench {

namespace {

// From the maker code in front of the title to the version byte.
constexpr std::size_t kHeaderBytes = kVersionCodeOffset - kMakerCodeOffset + 1;

} // namespace

int ReadHeadersAlone(const std::string& romFolder, const std::vector<BenchRom>& roms) {
    int complete = 0;
    std::array<std::uint8_t, kHeaderBytes> header{};
    for (const BenchRom& rom : roms) {
        const int fd = ::open((romFolder + rom.name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const auto at = static_cast<off_t>(rom.headerOffset + kMakerCodeOffset);
        struct stat status {};
        // The && chain adds 1 only for a full-length read of a non-empty file.
        complete += ::pread(fd, header.data(), header.size(), at) == ssize_t(header.size()) &&
                    ::fstat(fd, &status) == 0 && status.st_size > 0;
        ::close(fd);
    }
    return complete;
}

} // namespace cartolux::bench
