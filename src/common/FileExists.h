#pragma once

#include <string>

namespace cartolux {

// True when the path names a file that opens for reading; folders give false, with or without
// a trailing "/".
[[nodiscard]] bool FileExists(std::string path);

} // namespace cartolux
