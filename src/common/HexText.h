#pragma once

#include <cstdint>
#include <string>

namespace cartolux {

// Eight lower-case hex digits.
[[nodiscard]] std::string Crc32Hex(std::uint32_t crc32);

} // namespace cartolux
