#include "header/RomFile.h"

#include "header/PositionalRead.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace cartolux {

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
    if (error_ != 0) {
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        return;
    }
    if (const int error = ReadAt(fd_, offset, out))
        fail(error);
}

void RomFile::fail(int code) {
    if (error_ == 0)
        error_ = code;
}

} // namespace cartolux
