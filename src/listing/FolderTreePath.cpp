/*
 * Works out an absolute folder path from its text alone: the parts of the current folder and then
 * of the given path go onto one stack, which is joined with slashes at the end.
 */
#include "listing/FolderTreePath.h"

#include <vector>

namespace cartolux {

namespace {

void AddParts(std::vector<std::string_view>& parts, std::string_view path) {
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty()) // the root is its own parent
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
}

} // namespace

std::string FolderTreePath(std::string_view path, std::string_view currentFolder) {
    std::vector<std::string_view> parts;
    if (!path.starts_with('/'))
        AddParts(parts, currentFolder);
    // From "/roms/gb", the path "../gbc/./" pops gb and pushes gbc, giving "/roms/gbc".
    AddParts(parts, path);
    if (parts.empty())
        return "/";
    std::string clean;
    for (const std::string_view part : parts)
        clean.append("/").append(part);
    return clean;
}

} // namespace cartolux
