/*
 * Gathers a file's length, time and attribute word from one stat call. Links are followed, so the
 * mode and size are the target's, while the hidden attribute comes from the name in the given
 * path.
 */
#include "common/FileStatus.h"

#include <cerrno>
#include <sys/stat.h>

namespace cartolux {

namespace {

bool IsHiddenName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // A path ending in a slash has its start at the end of the text, so the bound is tested first
    // and it never counts as hidden.
    return start < path.size() && path[start] == '.';
}

} // namespace

std::optional<FileStatus> QueryFileStatus(const std::string& path, int& error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        error = errno;
        return std::nullopt;
    }
    FileStatus facts;
    facts.length = static_cast<std::uint64_t>(status.st_size);
    facts.modified = static_cast<std::int64_t>(status.st_mtime);
    if ((status.st_mode & S_IWUSR) == 0)
        facts.attributes |= kReadOnlyAttribute;
    if (IsHiddenName(path))
        facts.attributes |= kHiddenAttribute;
    if (S_ISREG(status.st_mode))
        facts.attributes |= kArchiveAttribute;
    return facts;
}

bool IsReadOnly(int attributes) {
    return (attributes & kReadOnlyAttribute) != 0;
}

} // namespace cartolux
