#pragma once

#include "dat/DatFile.h"

#include <cstddef>
#include <vector>

namespace cartolux {

// The parent/clone groups of a DAT's games, each the indices of its games in the DAT's order,
// the groups in the order of their first games. A DAT that names parents (cloneof) is grouped
// by them, a clone of a clone going with its first parent; one that names none by the names
// that agree once their parenthesised tags are taken away.
[[nodiscard]] std::vector<std::vector<std::size_t>> CloneGroups(const DatFile& dat);

} // namespace cartolux
