#include "common/FileIdentity.h"

#include <cerrno>
#include <sys/stat.h>

namespace cartolux {

namespace {

FileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size)};
}

} // namespace

std::optional<FileIdentity> IdentityOfPath(const std::string& path, int& error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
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

std::optional<std::string> IdentityChange(const FileIdentity& seen, const FileIdentity& now) {
    if (seen.device != now.device || seen.inode != now.inode)
        return std::string("it is no longer the file that was read: it was moved, replaced or "
                           "turned into a link to another file since");
    if (seen.length != now.length)
        return "its length changed from " + std::to_string(seen.length) + " to " +
               std::to_string(now.length) + " bytes since it was read";
    return std::nullopt;
}

} // namespace cartolux
