#pragma once

#include "header/ByteSource.h"
#include "header/CartHeader.h"
#include "verify/ScoredHeader.h"

#include <cstdint>
#include <string>

namespace cartolux {

// True when the locator's place is one the scored reading would also take: the same copier
// header, and a header place that scores at least as well as every other.
[[nodiscard]] bool ReadingsAgree(const HeaderLayout& located, const ScoredReading& scored);

// What the scored reading found, for the user, when it disagrees with the located place, e.g.
// "Looks like HiROM without a copier header"; empty when both agree.
[[nodiscard]] std::string SecondOpinionText(const HeaderLayout& located,
                                            const ScoredReading& scored);

// Both readings of one image, compared.
[[nodiscard]] std::string SecondOpinionOf(ByteSource& rom, std::uint64_t fileSize);

} // namespace cartolux
