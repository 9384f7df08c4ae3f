#pragma once

#include <string>
#include <sys/types.h>

namespace cartolux {

// The folder a path names its last part in, as the path has it: "." for a bare name, "/" for a
// name in the root, no trailing "/" otherwise.
[[nodiscard]] std::string FolderOf(const std::string& path);

// mkdir -p, each new folder private to its owner unless `mode` says otherwise: the files kept
// in them (settings, caches) hold paths of the user's own. 0 on success, else the errno.
[[nodiscard]] int MakeFolders(const std::string& folder, mode_t mode = 0700);

} // namespace cartolux
