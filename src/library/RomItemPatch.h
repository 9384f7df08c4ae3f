#pragma once

#include <optional>
#include <string>

namespace cartolux {

struct RomItem;

// The patch Run applies to a listed ROM: the one beside a loose file (NAME.bps, NAME.ups or
// NAME.ips); none for a ROM inside an archive, which the executer opens itself.
[[nodiscard]] std::optional<std::string> ItemRunPatch(const std::string& romFolder,
                                                      const RomItem& item);

} // namespace cartolux
