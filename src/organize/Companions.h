#pragma once

#include <string>

namespace cartolux {

// The companions of a ROM (its saves, cheats, patches and states, named as it is) go where the
// ROM went when organize moves it: `to` is empty for a ROM that was copied into the set and
// then removed. The one place a move of organize hands its companions on.
void MoveCompanions(const std::string& from, const std::string& to);

} // namespace cartolux
