#pragma once

#include "header/ByteSource.h"
#include "header/CartHeader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cartolux {

// Why a write to the header place the locator found could land on the wrong bytes, in words
// for the user; nothing when the write may go ahead. The locator's copier header must agree
// with the file's size, and its place must score at least as well as every other place of
// the scored reading. A scored reading that cannot decide never blocks a write.
std::optional<std::string> WritePlaceProblem(ByteSource& rom, std::uint64_t fileSize,
                                             const HeaderLayout& located);

} // namespace cartolux
