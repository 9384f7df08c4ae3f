/*
 * Tries to open a folder, closes it again and reports how that went.
 */
#include "common/FolderOpenError.h"

#include <cerrno>
#include <dirent.h>

namespace cartolux {

int FolderOpenError(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return errno;
    ::closedir(dir);
    return 0;
}

} // namespace cartolux
