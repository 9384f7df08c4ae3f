#pragma once

#include <string>

namespace cartolux {

// Renames `from` to `to` in one step, never over a file already at `to` (EEXIST): renameat2
// with RENAME_NOREPLACE, or on a file system without it a link and an unlink, which fails as
// well on a name that is taken. 0, or the errno.
[[nodiscard]] int RenameNoReplace(const std::string& from, const std::string& to);

} // namespace cartolux
