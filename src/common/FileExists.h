#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cartolux {

// True when the path names a file that opens for reading; folders give false, with or without
// a trailing "/".
[[nodiscard]] bool FileExists(std::string path);

// True when the path names a folder, or a link to one.
[[nodiscard]] bool IsFolder(const std::string& path);

// The first of `paths` that is a folder (`cartolux FOLDER...`, a desktop's %F); nothing when
// none is.
[[nodiscard]] std::optional<std::string> FirstFolder(const std::vector<std::string>& paths);

} // namespace cartolux
