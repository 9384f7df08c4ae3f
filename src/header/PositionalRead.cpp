/*
 * Fills a buffer from a file offset with pread, which leaves the descriptor's own position alone,
 * and repeats after short or interrupted reads.
 */
#include "header/PositionalRead.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/types.h>
#include <unistd.h>

namespace cartolux {

namespace {

constexpr std::uint64_t kLastFileOffset = std::numeric_limits<off_t>::max();

} // namespace

int ReadAt(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    // Such an offset would not fit off_t in the call below. It lies past any file's end, so it
    // counts as a successful read of zeros.
    if (offset > kLastFileOffset)
        return 0;
    std::size_t done = 0;
    while (done < out.size()) {
        const auto got =
            ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got == 0) {
            return 0; // end of file: the rest stays 0
        } else if (errno != EINTR) {
            const int error = errno;
            std::fill(out.begin(), out.end(), std::uint8_t{0});
            return error;
        }
    }
    return 0;
}

} // namespace cartolux
