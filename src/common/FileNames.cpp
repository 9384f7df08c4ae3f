/*
 * Splits and rebuilds file names purely as text, without asking the file system.
 */
#include "common/FileNames.h"

namespace cartolux {

std::string FileStem(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string FileExtension(const std::string& name) {
    const std::string stem = FileStem(name);
    // Equal sizes mean that FileStem cut nothing. Otherwise the 1 skips the dot: "game.smc" has a
    // stem of 4, so the extension starts at 5.
    return stem.size() == name.size() ? std::string() : name.substr(stem.size() + 1);
}

std::string WithExtension(const std::string& path, const std::optional<std::string>& folder,
                          const std::string& extension) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Stays empty for an empty folder, where an added slash would lead to the root.
    std::string place;
    if (folder)
        place = folder->empty() || folder->back() == '/' ? *folder : *folder + "/";
    else if (slash != std::string::npos)
        place = path.substr(0, slash + 1);
    return place + FileStem(name) + (extension.empty() ? "" : "." + extension);
}

} // namespace cartolux
