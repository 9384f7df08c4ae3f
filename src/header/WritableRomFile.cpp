#include "header/WritableRomFile.h"

#include "header/PositionalRead.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace cartolux {

WritableRomFile::WritableRomFile(const std::string& path, const std::optional<FileIdentity>& seen,
                                 PositionalWrite write)
    : write_(std::move(write)) {
    do {
        // Opening happens before the file type is known: O_NONBLOCK and O_NOCTTY keep a FIFO from
        // blocking and a terminal from becoming the controlling one until checkOpened refuses
        // them.
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        fail(errno);
    else
        checkOpened(seen);
}

void WritableRomFile::checkOpened(const std::optional<FileIdentity>& seen) {
    struct stat status {};
    if (::fstat(fd_, &status) != 0)
        return fail(errno);
    int error = 0;
    const std::optional<FileIdentity> identity = IdentityOfDescriptor(fd_, error);
    if (!identity)
        return fail(error);
    identity_ = *identity;
    openedKey_ = KeyOf(status);
    // A FIFO or device where the ROM was is first of all not the file that was read.
    if (seen && (replaced_ = IdentityChange(*seen, identity_)))
        return fail(ESTALE);
    if (!S_ISREG(status.st_mode))
        fail(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
}

std::optional<FileKey> WritableRomFile::keyNow() {
    struct stat status {};
    if (error_ != 0 || fd_ < 0)
        return std::nullopt;
    if (::fstat(fd_, &status) != 0) {
        fail(errno);
        return std::nullopt;
    }
    return KeyOf(status);
}

WritableRomFile::~WritableRomFile() {
    close();
}

bool WritableRomFile::close() {
    if (fd_ >= 0 && ::close(fd_) != 0)
        fail(errno);
    // Cleared even when closing failed, so the destructor's second call cannot close a number that
    // has since been given to another file.
    fd_ = -1;
    return error_ == 0;
}

void WritableRomFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    // Past the length it had when opened the file holds nothing to read.
    if (error_ != 0 || offset >= identity_.length) {
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        return;
    }
    if (const int error = ReadAt(fd_, offset, out))
        fail(error);
}

// A failure part-way leaves the bytes already put in the file; nothing is rolled back.
bool WritableRomFile::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (error_ != 0)
        return false;
    // Growing the file would be damage too.
    const std::uint64_t length = identity_.length;
    // Subtracting after the first test avoids the overflow that offset + size could have. With
    // length 1000 and offset 990, 10 bytes pass and 11 are refused.
    if (offset > length || bytes.size() > length - offset) {
        fail(EINVAL);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = writeSome(bytes.subspan(done), offset + done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put == 0 || errno != EINTR) {
            // A put of 0 sets no errno and would repeat forever, so it is reported as EIO.
            fail(put == 0 ? EIO : errno);
            return false;
        }
    }
    return true;
}

ssize_t WritableRomFile::writeSome(std::span<const std::uint8_t> bytes, std::uint64_t offset) {
    if (write_)
        return write_(fd_, bytes, offset);
    return ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
}

void WritableRomFile::fail(int code) {
    if (error_ == 0)
        error_ = code;
}

} // namespace cartolux
