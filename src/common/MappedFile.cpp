/*
 * Gives read access to a regular file's bytes, through a shared mapping or, where mapping or
 * guarding it fails, through a heap copy. Open records the file's length and times, then tries
 * map() and falls back to readWhole(). Either one sets data_ and size_, but only a mapping sets
 * mappedLength_, which tells the destructor and letPagesGo() what they deal with. The descriptor
 * stays open for the object's life, since changed() asks it for the present state and compares
 * that with the recorded one.
 */
#include "common/MappedFile.h"

#include "common/WholeFile.h"

#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace cartolux {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

std::optional<MappedFile> MappedFile::Open(const std::string& path, std::uint64_t limit, int& error,
                                           MapCall map) {
    const int fd = OpenRegularFile(path, limit, error);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = errno;
        ::close(fd);
        return std::nullopt;
    }
    // From here the object owns fd, so the returns below leave closing it to the destructor. The
    // state is recorded before any byte is read, so that a change during the reading can show in
    // changed().
    MappedFile file(fd, {status.st_size, status.st_mtim, status.st_ctim});
    // mmap refuses a length of zero, so an empty file skips both ways and keeps a null data_ with
    // size_ 0.
    if (status.st_size == 0 || file.map(map))
        return file;
    error = file.readWhole();
    if (error != 0)
        return std::nullopt;
    return file;
}

MappedFile::MappedFile(int fd, const Seen& seen)
    : fd_(fd)
    , seen_(seen) {}

// The source is left with fd_ -1 and mappedLength_ 0, so its destructor neither closes nor unmaps
// anything. The guard and the copy change hands by pointer, which keeps data_ valid.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
    , seen_(other.seen_)
    , data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0))
    , mappedLength_(std::exchange(other.mappedLength_, 0))
    , guard_(std::move(other.guard_))
    , copy_(std::move(other.copy_)) {}

MappedFile::~MappedFile() {
    // The range leaves the guard before it is unmapped, so nothing mapped there later is taken
    // for it.
    guard_.reset();
    if (mappedLength_ > 0)
        ::munmap(const_cast<std::uint8_t*>(data_), mappedLength_);
    if (fd_ >= 0)
        ::close(fd_);
}

bool MappedFile::map(MapCall map) {
    const auto length = static_cast<std::size_t>(seen_.length);
    void* at = map(nullptr, length, PROT_READ, MAP_SHARED, fd_, 0);
    if (at == MAP_FAILED)
        return false;
    // With no free guard slot the mapping is given up for a copy, as a read past a shrunken file's
    // end would then raise SIGBUS.
    auto guard = std::make_unique<MappingGuard>(at, length);
    if (!guard->guarding()) {
        ::munmap(at, length);
        return false;
    }
    data_ = static_cast<const std::uint8_t*>(at);
    size_ = length;
    mappedLength_ = length;
    guard_ = std::move(guard);
    return true;
}

int MappedFile::readWhole() {
    const auto length = static_cast<std::size_t>(seen_.length);
    copy_ = std::make_unique_for_overwrite<std::uint8_t[]>(length);
    std::size_t done = 0;
    while (done < length) {
        // pread may return less than asked: with 10 bytes wanted and 4 read, the next call asks
        // for 6 at offset 4.
        const ssize_t count =
            ::pread(fd_, copy_.get() + done, length - done, static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        if (count == 0)
            break; // shorter now; changed() tells
        done += static_cast<std::size_t>(count);
    }
    data_ = copy_.get();
    size_ = done;
    return 0;
}

void MappedFile::letPagesGo() const {
    // The address range stays mapped, so spans handed out by bytes() remain usable.
    if (mappedLength_ > 0)
        ::madvise(const_cast<std::uint8_t*>(data_), mappedLength_, MADV_DONTNEED);
}

bool MappedFile::changed() const {
    if (guard_ && guard_->lostPages())
        return true;
    if (size_ != static_cast<std::size_t>(seen_.length))
        return true;
    struct stat status {};
    if (::fstat(fd_, &status) != 0)
        return true;
    return status.st_size != seen_.length || !SameTime(status.st_mtim, seen_.modified) ||
           !SameTime(status.st_ctim, seen_.statusChanged);
}

} // namespace cartolux
