#include "launch/ExecuterDirectory.h"

namespace cartolux {

namespace {

std::string WithoutTrailingSlash(std::string_view folder) {
    if (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    return std::string(folder);
}

} // namespace

std::string ExecuterDirectory(std::string_view executerPath, std::string_view currentDirectory) {
    const std::size_t lastSlash = executerPath.rfind('/');
    if (lastSlash == std::string_view::npos)
        return WithoutTrailingSlash(currentDirectory);
    // An empty folder would be no folder at all; a path at the root means the root.
    if (lastSlash == 0)
        return "/";
    return std::string(executerPath.substr(0, lastSlash));
}

} // namespace cartolux
