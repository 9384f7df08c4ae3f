#include "common/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

namespace {

std::string ResolvedPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// A temporary file is private; it gets the mode of the file it replaces.
std::optional<mode_t> ModeFor(const std::string& target, NewFileAccess access) {
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0)
        return status.st_mode & 07777;
    if (access == NewFileAccess::Private)
        return std::nullopt;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(fd, text.data(), text.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return count < 0 ? errno : EIO;
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return 0;
}

int WriteAndClose(int fd, std::optional<mode_t> mode, std::string_view text) {
    int error = !mode || ::fchmod(fd, *mode) == 0 ? 0 : errno;
    if (error == 0)
        error = WriteAll(fd, text);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// The rename itself lasts only once the folder is on disk too.
void SyncFolderOf(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Like rename, but fails with EEXIST instead of replacing; link() does that everywhere but on
// file systems without hard links, where renameat2 takes over.
int LinkWithoutReplacing(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0)
        return ::unlink(from.c_str()) == 0 ? 0 : errno;
    const int error = errno;
    if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS)
        return error;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
}

} // namespace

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

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit, int& error) {
    // O_NONBLOCK: opening a FIFO without a writer would wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    struct stat status {};
    error = ::fstat(fd, &status) != 0                            ? errno
            : S_ISDIR(status.st_mode)                            ? EISDIR
            : !S_ISREG(status.st_mode)                           ? EINVAL
            : static_cast<std::uint64_t>(status.st_size) > limit ? EFBIG
                                                                 : 0;
    std::string text;
    char buffer[65536];
    // The file may grow while it is read; one byte past the limit tells.
    while (error == 0) {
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

int ReplaceWholeFile(const std::string& path, std::string_view text, NewFileAccess access) {
    const std::string target = ResolvedPath(path);
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = WriteAndClose(fd, ModeFor(target, access), text);
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    SyncFolderOf(target);
    return 0;
}

int CreateWholeFile(const std::string& path, std::string_view bytes) {
    // Short and hidden, so even a 255-byte name has room beside it.
    std::string temporary = FolderOf(path) + "/.cartolux-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = WriteAndClose(fd, ModeFor(path, NewFileAccess::UserDefault), bytes);
    if (error == 0)
        error = LinkWithoutReplacing(temporary, path);
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    SyncFolderOf(path);
    return 0;
}

} // namespace cartolux
