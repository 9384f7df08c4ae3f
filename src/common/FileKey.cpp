#include "common/FileKey.h"

#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t Nanoseconds(const timespec& time) {
    // Widened before the product so that it is worked out in 64 bits: 2 s and 5 ns give
    // 2'000'000'005.
    return static_cast<std::int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

std::optional<FileKey> RegularKey(int statResult, const struct stat& status) {
    if (statResult != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return KeyOf(status);
}

} // namespace

FileKey KeyOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_size), Nanoseconds(status.st_mtim),
            static_cast<std::uint64_t>(status.st_ino), Nanoseconds(status.st_ctim)};
}

std::optional<FileKey> QueryFileKey(const std::string& path) {
    struct stat status {};
    return RegularKey(::stat(path.c_str(), &status), status);
}

FileKeys::~FileKeys() {
    if (folderFd_ >= 0)
        ::close(folderFd_);
}

std::optional<FileKey> FileKeys::of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A bare name is in the current folder, which the system finds at once; a path that ends
    // in "/" names no regular file, as the whole path's status says.
    if (slash == std::string::npos || slash + 1 == path.size())
        return QueryFileKey(path);
    // The root's files are "/name": their folder is "/".
    const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
    if (folder != folder_) {
        if (folderFd_ >= 0)
            ::close(folderFd_);
        folder_ = folder;
        folderFd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    // A folder that cannot be opened so may still let a path through it be asked.
    if (folderFd_ < 0)
        return QueryFileKey(path);
    struct stat status {};
    return RegularKey(::fstatat(folderFd_, path.c_str() + slash + 1, &status, 0), status);
}

} // namespace cartolux
