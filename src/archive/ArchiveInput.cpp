/*
 * Feeds the library blocks cut from a buffered piece of the file, which is opened once and read
 * with pread at a position kept here. Seek and Skip only move that position; Read alone reads the
 * file, and only when the position lies outside the piece, so a jump within it costs no system
 * call. The object itself is the callbacks' data, so it must outlive the reader's use of it.
 */
#include "archive/ArchiveInput.h"

#include <algorithm>
#include <archive.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

namespace {

// What one read of the file takes in while the library reads on; after a jump, where it mostly
// wants no more than an entry's local header, a page.
constexpr std::size_t kPieceSize = 64 * 1024;
constexpr std::size_t kJumpPieceSize = 4 * 1024;

} // namespace

ArchiveInput::ArchiveInput(const std::string& path, std::size_t blockSize)
    : blockSize_(std::min(blockSize, kPieceSize))
    , piece_(kPieceSize) {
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
    // The callbacks and their data are set before the open, which may already read through them.
    archive_read_set_read_callback(reader, Read);
    archive_read_set_seek_callback(reader, Seek);
    archive_read_set_skip_callback(reader, Skip);
    archive_read_set_callback_data(reader, this);
    return archive_read_open1(reader);
}

std::int64_t ArchiveInput::Read(archive* reader, void* self, const void** block) {
    auto& input = *static_cast<ArchiveInput*>(self);
    const bool inPiece =
        input.position_ >= input.pieceStart_ &&
        input.position_ < input.pieceStart_ + static_cast<std::int64_t>(input.pieceFilled_);
    if (!inPiece) {
        // A fresh input has an empty piece at 0, so its first read counts as reading on and asks
        // for 64 KiB. After a jump to 1,000,000 the read asks for 4 KiB; if that is filled, the
        // next, at 1,004,096, asks for 64 KiB again.
        const bool readingOn =
            input.position_ == input.pieceStart_ + static_cast<std::int64_t>(input.pieceFilled_);
        const std::size_t size = readingOn ? kPieceSize : kJumpPieceSize;
        ssize_t got = 0;
        do {
            got = ::pread(input.fd_, input.piece_.data(), size, input.position_);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            archive_set_error(reader, errno, "cannot read the archive");
            return -1;
        }
        input.pieceStart_ = input.position_;
        input.pieceFilled_ = static_cast<std::size_t>(got);
    }
    // At the file's end, or past it after a skip, pread gives 0 bytes; the count is then 0, which
    // the library takes as the end.
    const auto at = static_cast<std::size_t>(input.position_ - input.pieceStart_);
    const std::size_t count = std::min(input.blockSize_, input.pieceFilled_ - at);
    input.position_ += static_cast<std::int64_t>(count);
    *block = input.piece_.data() + at;
    return static_cast<std::int64_t>(count);
}

std::int64_t ArchiveInput::Seek(archive* reader, void* self, std::int64_t offset, int whence) {
    auto& input = *static_cast<ArchiveInput*>(self);
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = input.position_;
    else if (whence == SEEK_END)
        base = input.size_;
    // Only a position before the start is refused. With a size of 1,000, SEEK_END and -22 give
    // 978.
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
