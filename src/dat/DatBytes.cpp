/*
 * Hands out a DAT's bytes piece by piece, from a file descriptor it owns or from text in memory,
 * each source keeping its place so that restart() can begin again.
 */
#include "dat/DatBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

FileDatBytes::FileDatBytes(int fd, std::uint64_t limit)
    : fd_(fd)
    , limit_(limit) {
    struct stat status {};
    // When fstat fails the size stays 0.
    if (::fstat(fd_, &status) == 0)
        size_ = static_cast<std::uint64_t>(status.st_size);
}

FileDatBytes::~FileDatBytes() {
    ::close(fd_);
}

std::size_t FileDatBytes::read(std::span<char> buffer, int& error) {
    for (;;) {
        const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
        // A signal cut the call short before it read anything, so it is simply tried again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = errno;
            return 0;
        }
        read_ += static_cast<std::uint64_t>(count);
        // With a limit of 100, a piece of 50 after 60 bytes makes 110 and fails; exactly 100 still
        // passes.
        if (read_ > limit_) {
            error = EFBIG;
            return 0;
        }
        return static_cast<std::size_t>(count);
    }
}

int FileDatBytes::restart() {
    read_ = 0;
    return ::lseek(fd_, 0, SEEK_SET) == 0 ? 0 : errno;
}

std::size_t TextDatBytes::read(std::span<char> buffer, int&) {
    const std::size_t count = std::min(buffer.size(), text_.size() - at_);
    std::memcpy(buffer.data(), text_.data() + at_, count);
    at_ += count;
    return count;
}

int TextDatBytes::restart() {
    at_ = 0;
    return 0;
}

} // namespace cartolux
