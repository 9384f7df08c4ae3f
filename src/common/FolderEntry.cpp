/*
 * Sorts out regular files by the type in the folder entry, asking for a status only when that
 * cannot settle it.
 */
#include "common/FolderEntry.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace cartolux {

bool IsFileEntry(DIR* folder, const dirent& entry, bool links, int& error) {
    if (entry.d_type == DT_LNK && !links)
        return false;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return entry.d_type == DT_REG;
    struct stat status {};
    if (::fstatat(::dirfd(folder), entry.d_name, &status, links ? 0 : AT_SYMLINK_NOFOLLOW) == 0)
        return S_ISREG(status.st_mode);
    // A dangling link fails above but has a status of its own, so `error` stays untouched.
    if (::fstatat(::dirfd(folder), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 &&
        errno != ENOENT)
        error = errno;
    return false;
}

} // namespace cartolux
