#include "common/FileKey.h"

#include <sys/stat.h>

namespace cartolux {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

} // namespace

FileKey KeyOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * kNanosecondsPerSecond +
                status.st_mtim.tv_nsec,
            static_cast<std::uint64_t>(status.st_ino)};
}

std::optional<FileKey> QueryFileKey(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return KeyOf(status);
}

} // namespace cartolux
