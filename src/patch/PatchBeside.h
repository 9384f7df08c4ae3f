#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cartolux {

// The names of the patches a run applies to the ROM file `romName`, in the order looked for:
// NAME.bps, NAME.ups, NAME.ips, then the same in capitals, for NAME.EXT.
[[nodiscard]] std::vector<std::string> RunPatchNames(const std::string& romName);

// The first of those beside the ROM file that is a regular file; nothing without one.
[[nodiscard]] std::optional<std::string> PatchBeside(const std::string& romPath);

} // namespace cartolux
