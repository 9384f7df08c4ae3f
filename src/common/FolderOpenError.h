#pragma once

#include <string>

namespace cartolux {

// 0 when the folder opens for reading, else the errno of the open: the test that a folder gone,
// not readable or on a drive that is not ready fails. The folder list reads such a folder as
// empty, so a caller that must not take it for an empty one asks this first.
[[nodiscard]] int FolderOpenError(const std::string& path);

} // namespace cartolux
