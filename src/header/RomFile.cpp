#include "header/RomFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace cartolux {

namespace {

constexpr std::uint64_t kLastFileOffset = std::numeric_limits<off_t>::max();

} // namespace

RomFile::RomFile(const std::string& path) {
    // Non-blocking, so a FIFO named like a ROM cannot hang the program; files read as before.
    do {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        fail(errno);
        return;
    }
    // A folder opens fine for reading on POSIX; refuse it here rather than at the first read.
    struct stat status {};
    if (::fstat(fd_, &status) != 0)
        fail(errno);
    else if (S_ISDIR(status.st_mode))
        fail(EISDIR);
    else
        length_ = static_cast<std::uint64_t>(status.st_size);
}

RomFile::~RomFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

void RomFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    if (error_ != 0 || offset > kLastFileOffset)
        return;
    std::size_t done = 0;
    while (done < out.size()) {
        const auto got =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got == 0) {
            return; // end of file: the rest stays 0
        } else if (errno != EINTR) {
            fail(errno);
            std::fill(out.begin(), out.end(), std::uint8_t{0});
            return;
        }
    }
}

void RomFile::fail(int code) {
    if (error_ == 0)
        error_ = code;
}

} // namespace cartolux
