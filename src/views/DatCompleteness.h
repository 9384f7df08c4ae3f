#pragma once

#include "verify/CollectionReport.h"

#include <cstddef>
#include <string>
#include <vector>

namespace cartolux {

// How much of one DAT a report has: its games, and those of them of which no rom is missing;
// roms without a dump count neither way.
struct DatCompleteness {
    std::size_t complete = 0;
    std::size_t games = 0;
};

// The completeness of each of the report's `datCount` DATs, in their order.
[[nodiscard]] std::vector<DatCompleteness> CompletenessOf(const CollectionReport& report,
                                                          std::size_t datCount);

// The share complete in whole percent, rounded, yet 100 only when every game is complete and 0
// only when none is: a set one game short never reads as whole.
[[nodiscard]] int CompletePercent(const DatCompleteness& completeness);

// "1,477 of 1,802 games, 82 %"; "no games" for a DAT without any.
[[nodiscard]] std::string CompletenessText(const DatCompleteness& completeness);

} // namespace cartolux
