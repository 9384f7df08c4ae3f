#pragma once

#include <string>

namespace cartolux {

// True when the path names a file that opens for reading; folders give false, with or without
// a trailing "/".
[[nodiscard]] bool FileExists(std::string path);

// True when the path names a folder, or a link to one.
[[nodiscard]] bool IsFolder(const std::string& path);

} // namespace cartolux
