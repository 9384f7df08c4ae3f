#pragma once

#include <optional>
#include <string>

namespace cartolux {

// A file name without its extension: "game.smc" gives "game". A leading dot starts a hidden
// name, not an extension, so ".game" stays whole.
[[nodiscard]] std::string FileStem(const std::string& name);

// The extension of a file name without its dot, or "" without one.
[[nodiscard]] std::string FileExtension(const std::string& name);

// The file's name with its extension replaced (none added for an empty one), beside the file or
// in `folder`: "roms/game.smc" with "sfc" gives "roms/game.sfc".
[[nodiscard]] std::string WithExtension(const std::string& path,
                                        const std::optional<std::string>& folder,
                                        const std::string& extension);

} // namespace cartolux
