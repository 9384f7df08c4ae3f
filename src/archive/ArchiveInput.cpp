#include "archive/ArchiveInput.h"

#include <archive.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

ArchiveInput::ArchiveInput(const std::string& path, std::size_t blockSize)
    : block_(blockSize) {
    // Never waiting on a FIFO named like an archive: it is refused as no regular file.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat status {};
    if (fd_ < 0)
        error_ = errno;
    else if (::fstat(fd_, &status) != 0)
        error_ = errno;
    else if (!S_ISREG(status.st_mode))
        error_ = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    else
        size_ = status.st_size;
}

ArchiveInput::~ArchiveInput() {
    if (fd_ >= 0)
        ::close(fd_);
}

int ArchiveInput::openReader(archive* reader) {
    archive_read_set_read_callback(reader, Read);
    archive_read_set_seek_callback(reader, Seek);
    archive_read_set_skip_callback(reader, Skip);
    archive_read_set_callback_data(reader, this);
    return archive_read_open1(reader);
}

std::int64_t ArchiveInput::Read(archive* reader, void* self, const void** block) {
    auto& input = *static_cast<ArchiveInput*>(self);
    ssize_t got = 0;
    do {
        got = ::pread(input.fd_, input.block_.data(), input.block_.size(), input.position_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        archive_set_error(reader, errno, "cannot read the archive");
        return -1;
    }
    input.position_ += got;
    *block = input.block_.data();
    return got;
}

std::int64_t ArchiveInput::Seek(archive* reader, void* self, std::int64_t offset, int whence) {
    auto& input = *static_cast<ArchiveInput*>(self);
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = input.position_;
    else if (whence == SEEK_END)
        base = input.size_;
    if (base + offset < 0) {
        archive_set_error(reader, EINVAL, "seek before the archive's start");
        return ARCHIVE_FATAL;
    }
    input.position_ = base + offset;
    return input.position_;
}

std::int64_t ArchiveInput::Skip(archive*, void* self, std::int64_t count) {
    auto& input = *static_cast<ArchiveInput*>(self);
    input.position_ += count;
    return count;
}

} // namespace cartolux
