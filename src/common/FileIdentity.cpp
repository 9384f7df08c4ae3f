/*
 * Reduces a stat result to device, inode and length, so that two looks at a file compare by value.
 * The queries by path and by descriptor both go through IdentityOf, so what a path named earlier
 * can be held against the file opened later.
 */
#include "common/FileIdentity.h"

#include <cerrno>
#include <sys/stat.h>

namespace cartolux {

FileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size)};
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path, int& error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // Set on failure only: after a success `error` still holds what the caller had in it.
        error = errno;
        return std::nullopt;
    }
    return IdentityOf(status);
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd, int& error) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = errno;
        return std::nullopt;
    }
    return IdentityOf(status);
}

bool NamesFile(const std::string& path, const FileIdentity& identity) {
    struct stat status {};
    // With stat, a link to the very same file would pass as the file itself.
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           IdentityOf(status) == identity;
}

std::optional<std::string> IdentityChange(const FileIdentity& seen, const FileIdentity& now) {
    // One reason for all: whether a new file took the old one's inode is the file system's
    // business, not the user's.
    if (seen == now)
        return std::nullopt;
    return std::string("it was replaced, moved or changed in size since it was read");
}

} // namespace cartolux
