#pragma once

#include <string>

namespace cartolux {

// True when something, even a dangling link, is at `path`: a new file cannot have that name.
[[nodiscard]] bool NameTaken(const std::string& path);

// The name a new file is offered: `path` when it is free, else the first free one of
// "NAME (2).EXT", "NAME (3).EXT", ...
[[nodiscard]] std::string FreeFileName(const std::string& path);

} // namespace cartolux
