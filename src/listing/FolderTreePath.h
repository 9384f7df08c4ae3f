#pragma once

#include <string>
#include <string_view>

namespace cartolux {

// A folder's path as the folder tree shows it: absolute (a relative path is taken from
// `currentFolder`), with "." and ".." worked out by the letters alone, and without a trailing
// "/" but for the root.
std::string FolderTreePath(std::string_view path, std::string_view currentFolder);

} // namespace cartolux
