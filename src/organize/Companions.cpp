#include "organize/Companions.h"

namespace cartolux {

// Companions are not moved yet: the ROM goes alone.
void MoveCompanions(const std::string&, const std::string&) {}

} // namespace cartolux
