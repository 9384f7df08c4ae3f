#include "common/FileExists.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

bool FileExists(std::string path) {
    if (!path.empty() && path.back() == '/')
        path.pop_back();

    // O_NONBLOCK keeps a FIFO without writer from hanging the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A folder opens for reading on Linux, so ask what was opened.
    struct stat status {};
    const bool isFile = ::fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode);
    ::close(fd);
    return isFile;
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<std::string> FirstFolder(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (IsFolder(path))
            return path;
    }
    return std::nullopt;
}

} // namespace cartolux
