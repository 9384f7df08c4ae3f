/*
 * Walks up from a stored path, made absolute and normalised, until a directory turns up, with home
 * as the fallback.
 */
#include "common/StartFolder.h"

#include <filesystem>
#include <system_error>

namespace cartolux {

std::string StartFolderFor(const std::string& storedFolder, const std::string& home) {
    if (storedFolder.empty())
        return home;
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(storedFolder, error);
    if (error)
        return home;
    for (folder = folder.lexically_normal(); !folder.empty(); folder = folder.parent_path()) {
        if (std::filesystem::is_directory(folder, error))
            return folder.string();
        // The root is its own parent, so the walk could go on forever without this stop.
        if (folder == folder.root_path())
            break;
    }
    return home;
}

} // namespace cartolux
