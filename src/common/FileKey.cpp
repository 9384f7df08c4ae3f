/*
 * Makes the key that tells whether a file has changed from a single stat call, which follows
 * links.
 */
#include "common/FileKey.h"

#include <sys/stat.h>

namespace cartolux {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t Nanoseconds(const timespec& time) {
    // Widened before the product so that it is worked out in 64 bits: 2 s and 5 ns give
    // 2'000'000'005.
    return static_cast<std::int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

} // namespace

FileKey KeyOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_size), Nanoseconds(status.st_mtim),
            static_cast<std::uint64_t>(status.st_ino), Nanoseconds(status.st_ctim)};
}

std::optional<FileKey> QueryFileKey(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return KeyOf(status);
}

} // namespace cartolux
