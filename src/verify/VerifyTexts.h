#pragma once

#include "verify/DumpCheck.h"

#include <cstdint>
#include <string>

namespace cartolux {

// "good", or "bad (stored 5343, computed D209)": the stored and computed sums in hex.
std::string ChecksumStateText(const DumpCheck& check);

// Eight lower-case hex digits.
std::string Crc32Hex(std::uint32_t crc32);

} // namespace cartolux
