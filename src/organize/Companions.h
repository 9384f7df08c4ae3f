#pragma once

#include <string>

namespace cartolux {

// The companions of a ROM (its saves, cheats, patches and states, named as it is) go where the
// ROM went once organize has moved it, renamed or copied and removed, from `from` to `to`. The
// one place a move of organize hands its companions on; a ROM moved into a zip keeps its
// companions where they are.
void MoveCompanions(const std::string& from, const std::string& to);

} // namespace cartolux
