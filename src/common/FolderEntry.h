#pragma once

#include <dirent.h>

namespace cartolux {

// Whether an entry of the open folder is a regular file, or a link to one while `links`
// (without, a link is no file at all). The folder's own entry tells the type on most file
// systems; a link, or a file system that does not say, costs one status call. A link that leads
// nowhere is no file; an entry whose own status cannot be read puts its errno in `error`, as it
// is no file that is not there.
[[nodiscard]] bool IsFileEntry(DIR* folder, const dirent& entry, bool links, int& error);

} // namespace cartolux
