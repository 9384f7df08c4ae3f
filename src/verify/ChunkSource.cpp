/*
 * Reads a file through a descriptor it owns into the caller's buffer, and closes it when
 * destroyed.
 */
#include "verify/ChunkSource.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace cartolux {

FileChunkSource::FileChunkSource(int fd)
    : fd_(fd) {
    // Read once from start to end: the kernel may read ahead further.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

FileChunkSource::~FileChunkSource() {
    if (fd_ >= 0)
        ::close(fd_);
}

ChunkRead FileChunkSource::next(std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    // read() may give less than asked, so it is repeated until the buffer is full or the file
    // ends. A call broken off by a signal (EINTR) is tried again.
    while (done < buffer.size()) {
        const auto got = ::read(fd_, buffer.data() + done, buffer.size() - done);
        if (got > 0)
            done += static_cast<std::size_t>(got);
        else if (got == 0)
            break;
        else if (errno != EINTR)
            return {done, errno};
    }
    return {done, 0};
}

} // namespace cartolux
