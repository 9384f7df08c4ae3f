/*
 * Reads files into memory, and writes them so that a path comes to hold new contents only once
 * they are complete. Both writers fill a temporary file in the destination's own folder, give it
 * its final name, then sync that folder; an error in one step returns before the next. Reads and
 * writes interrupted by a signal are taken up again. Failures are passed on as errno values, so
 * errno has to be saved before a close can change it.
 */
#include "common/WholeFile.h"

#include "common/Folders.h"
#include "common/ReplacementTarget.h"
#include "common/TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

namespace {

// A new file is private or as the user's umask lets; a replaced one keeps its mode.
mode_t ModeFor(const ReplacementTarget& target, NewFileAccess access) {
    if (target.kind == ReplacementTarget::Kind::Regular)
        return target.mode;
    if (access == NewFileAccess::Private)
        return 0600;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644.
    return 0666 & ~mask;
}

// A FIFO or device takes the text as it comes; there is nothing to replace.
int WriteThrough(const std::string& path, std::string_view text) {
    int fd = -1;
    do {
        // Opening a FIFO for writing waits for a reader, and a signal may end that wait, hence the
        // loop. O_NOCTTY keeps a terminal opened here from becoming the controlling one.
        fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, text);
    // An error of close counts only if the write went well, so the first failure is the one
    // reported.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// The rename itself lasts only once the folder is on disk too.
void SyncFolder(const std::string& folder) {
    // Failures here go unreported: the file already has its name and its contents by now.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(fd, text.data(), text.size());
        if (count < 0 && errno == EINTR)
            continue;
        // A write that takes nothing is an error too, since trying it again might go on for ever.
        if (count <= 0)
            return count < 0 ? errno : EIO;
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return 0;
}

// Takes whatever opens, with no check of kind or size; ReadRegularFile is the one with bounds.
// `error` is set only on failure.
std::optional<std::string> ReadWholeFile(const std::string& path, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return text;
}

int OpenRegularFile(const std::string& path, std::uint64_t limit, int& error) {
    // O_NONBLOCK: opening a FIFO without a writer would wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat status {};
    // Asked of the open descriptor and not of the path, so the answer holds for the very file that
    // will be read, even if the path is given to another meanwhile. `error` is 0 on success, which
    // ReadRegularFile's loop needs to start.
    error = ::fstat(fd, &status) != 0                            ? errno
            : S_ISDIR(status.st_mode)                            ? EISDIR
            : !S_ISREG(status.st_mode)                           ? EINVAL
            : static_cast<std::uint64_t>(status.st_size) > limit ? EFBIG
                                                                 : 0;
    if (error != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit, int& error) {
    const int fd = OpenRegularFile(path, limit, error);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[65536];
    // The file may grow while it is read; one byte past the limit tells.
    while (error == 0) {
        // The text holds at most `limit` bytes at this point. With a limit of 10 the first read
        // asks for 11: ten bytes and then the end are accepted, eleven give EFBIG.
        const std::size_t wanted = std::min(sizeof buffer, limit + 1 - text.size());
        const ssize_t count = ::read(fd, buffer, wanted);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            error = errno;
        else if (count == 0)
            break;
        else
            text.append(buffer, static_cast<std::size_t>(count));
        if (text.size() > limit)
            error = EFBIG;
    }
    ::close(fd);
    if (error != 0)
        return std::nullopt;
    return text;
}

int ReplaceWholeFile(const std::string& path, std::string_view text, NewFileAccess access,
                     OtherTarget other) {
    int error = 0;
    const std::optional<ReplacementTarget> target = FindReplacementTarget(path, error);
    if (!target)
        return error;
    if (target->kind == ReplacementTarget::Kind::Other)
        return other == OtherTarget::WriteThrough ? WriteThrough(target->path, text) : ENOTSUP;
    // The folder of the target found, not of `path`, which may be a link into another folder: a
    // rename works only within one file system.
    const std::string folder = FolderOf(target->path);
    TemporaryFile temporary(folder, ModeFor(*target, access));
    if (temporary.error() != 0)
        return temporary.error();
    error = WriteAll(temporary.fd(), text);
    if (error == 0)
        error = temporary.replace(target->path);
    if (error != 0)
        return error;
    SyncFolder(folder);
    return 0;
}

// Uses the path as it stands, without the search for a target that ReplaceWholeFile makes, because
// here the name has to be free.
int CreateWholeFile(const std::string& path, std::string_view bytes) {
    const std::string folder = FolderOf(path);
    TemporaryFile temporary(folder, ModeFor(ReplacementTarget{}, NewFileAccess::UserDefault));
    if (temporary.error() != 0)
        return temporary.error();
    int error = WriteAll(temporary.fd(), bytes);
    if (error == 0)
        error = temporary.create(path);
    if (error != 0)
        return error;
    SyncFolder(folder);
    return 0;
}

// Only a forecast, as another process may take the name afterwards. lstat does not follow a link,
// so one that leads nowhere still counts as a name taken.
int NewFileError(const std::string& path) {
    if (path.empty())
        return ENOENT;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    // ENOENT from lstat means either a free name or a missing folder; this second question tells
    // them apart. It follows links, so a link to a folder will do.
    if (::stat(FolderOf(path).c_str(), &status) != 0)
        return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

} // namespace cartolux
