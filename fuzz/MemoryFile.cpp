/*
 * Refills one anonymous memory file in place, so its descriptor and /proc path stay the same for
 * every input.
 */
#include "MemoryFile.h"

#include "FuzzCheck.h"

#include <sys/mman.h>
#include <unistd.h>

namespace cartolux::fuzz {

// path_ is built from fd_, so fd_ must stay declared first.
MemoryFile::MemoryFile()
    : fd_(::memfd_create("cartolux-fuzz", MFD_CLOEXEC))
    , path_("/proc/self/fd/" + std::to_string(fd_)) {
    FUZZ_CHECK(fd_ >= 0);
}

MemoryFile::~MemoryFile() {
    ::close(fd_);
}

void MemoryFile::replaceWith(std::string_view bytes) {
    // Without this, a shorter input would keep the tail of a longer one.
    FUZZ_CHECK(::ftruncate(fd_, 0) == 0);
    std::size_t done = 0;
    // pwrite may take only part of the bytes.
    while (done < bytes.size()) {
        const ssize_t count =
            ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        FUZZ_CHECK(count > 0);
        done += static_cast<std::size_t>(count);
    }
}

} // namespace cartolux::fuzz
