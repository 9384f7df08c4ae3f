#pragma once

#include "header/ByteSource.h"
#include "header/CartHeader.h"
#include "header/ScoredHeader.h"

#include <cstdint>
#include <string>

namespace cartolux {

// What the scored reading found, for the user, where it disagrees with the place the locator
// found, e.g. "Looks like HiROM without a copier header"; empty when both agree. They
// disagree exactly where a write to the located place is refused.
[[nodiscard]] std::string SecondOpinionOf(ByteSource& rom, std::uint64_t fileSize);

// The same, from both readings already made of the file.
[[nodiscard]] std::string SecondOpinionOf(std::uint64_t fileSize, const HeaderLayout& located,
                                          const ScoredReading& scored);

} // namespace cartolux
