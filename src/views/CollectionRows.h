#pragma once

#include "library/RomItem.h"
#include "verify/CollectionReport.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace cartolux {

// The columns of the Collection report's table: status, DAT, game (with its rom's status),
// rom, file.
using CollectionRow = std::array<std::string, 5>;
[[nodiscard]] CollectionRow CollectionRowOf(const DatIndex& dats, const CollectionLine& line);

// Which lines the table shows: of one status, or of one DAT (an unknown file is of none), or all.
struct CollectionFilter {
    std::optional<CollectionStatus> status;
    std::optional<std::size_t> dat;
};
[[nodiscard]] std::vector<std::size_t> FilteredLines(const CollectionReport& report,
                                                     const CollectionFilter& filter);

// A report's path as the table shows it: below `folder` (with or without its trailing "/"),
// the part below it; elsewhere, whole.
[[nodiscard]] std::string PathBelow(const std::string& folder, const std::string& path);

// The list's name ("Win Name") of the item of `folder` that a report names by `path`; nothing
// when no item is.
[[nodiscard]] std::optional<std::string>
ListedNameOf(const std::string& folder, const std::vector<RomItem>& items, const std::string& path);

} // namespace cartolux
