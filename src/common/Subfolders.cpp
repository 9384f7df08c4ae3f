/*
 * Tells folders from other directory entries by the entry type, or by a status call where the type
 * does not settle it. Subfolders lists one level and follows links, while IsWalkedSubfolder judges
 * a single entry and refuses them.
 */
#include "common/Subfolders.h"

#include "common/TextHelpers.h"

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace cartolux {

namespace {

bool IsFolder(DIR* folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return entry.d_type == DT_DIR;
    // Flag 0 follows a link to its end, so a dangling one fails here and counts as no folder.
    struct stat status {};
    return ::fstatat(::dirfd(folder), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::vector<std::string> Subfolders(const std::string& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        // Hidden names start with a dot, and so do "." and "..".
        if (entry->d_name[0] != '.' && IsFolder(dir.get(), *entry))
            names.emplace_back(entry->d_name);
    }
    std::ranges::sort(names, NameComesBefore);
    return names;
}

bool IsWalkedSubfolder(DIR* folder, const dirent& entry) {
    if (entry.d_name[0] == '.' || entry.d_type == DT_LNK)
        return false;
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat status {};
    // Without this flag a link of unknown type would pass as the folder it leads to.
    return ::fstatat(::dirfd(folder), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(status.st_mode);
}

} // namespace cartolux
