#pragma once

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

} // namespace cartolux
