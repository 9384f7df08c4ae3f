#include "common/Subfolders.h"

#include "common/TextHelpers.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace cartolux {

namespace {

// Whether a link to a folder counts as one.
enum class FolderLinks { Taken, Left };

bool IsFolder(DIR* folder, const dirent& entry, FolderLinks links) {
    if (entry.d_type == DT_LNK && links == FolderLinks::Left)
        return false;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return entry.d_type == DT_DIR;
    struct stat status {};
    const int follow = links == FolderLinks::Left ? AT_SYMLINK_NOFOLLOW : 0;
    return ::fstatat(::dirfd(folder), entry.d_name, &status, follow) == 0 &&
           S_ISDIR(status.st_mode);
}

std::vector<std::string> FoldersIn(const std::string& folder, FolderLinks links) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        // Hidden names start with a dot, and so do "." and "..".
        if (entry->d_name[0] != '.' && IsFolder(dir.get(), *entry, links))
            names.emplace_back(entry->d_name);
    }
    std::ranges::sort(names, NameComesBefore);
    return names;
}

} // namespace

std::vector<std::string> Subfolders(const std::string& folder) {
    return FoldersIn(folder, FolderLinks::Taken);
}

std::vector<std::string> SubfoldersWithoutLinks(const std::string& folder) {
    return FoldersIn(folder, FolderLinks::Left);
}

} // namespace cartolux
