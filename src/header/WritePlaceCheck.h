#pragma once

#include "header/ByteSource.h"
#include "header/CartHeader.h"
#include "header/ScoredHeader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cartolux {

// Why a write to the header place the locator found could land on the wrong bytes, in words
// for the user; nothing when the write may go ahead. The locator's copier header must agree
// with the file's size, and its place must score at least as well as every other place of
// the scored reading. A scored reading that cannot decide never blocks a write; one that finds
// an interleaved image always does.
[[nodiscard]] std::optional<std::string> WritePlaceProblem(ByteSource& rom, std::uint64_t fileSize,
                                                           const HeaderLayout& located);

// The same, from the scored reading already made of the file.
[[nodiscard]] std::optional<std::string>
WritePlaceProblem(std::uint64_t fileSize, const HeaderLayout& located, const ScoredReading& scored);

// Why nothing is written into an interleaved image.
[[nodiscard]] std::string InterleavedRefusal();

} // namespace cartolux
