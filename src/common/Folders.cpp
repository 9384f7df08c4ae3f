/*
 * Splits the folder off a path and makes a folder along with its missing parents, outermost first.
 */
#include "common/Folders.h"

#include "common/FileExists.h"

#include <cerrno>
#include <sys/stat.h>

namespace cartolux {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int MakeFolders(const std::string& folder, mode_t mode) {
    if (folder.empty())
        return 0;
    // From 1, past a root slash: "/a/b" makes "/a", then "/a/b" at npos.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (::mkdir(prefix.c_str(), mode) != 0) {
            // Kept before IsFolder, whose stat may overwrite errno.
            const int error = errno;
            if (!IsFolder(prefix))
                return error == EEXIST ? ENOTDIR : error;
        }
        if (slash == std::string::npos)
            return 0;
    }
}

} // namespace cartolux
