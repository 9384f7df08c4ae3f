#include "common/HexText.h"

#include <cstdio>

namespace cartolux {

std::string Crc32Hex(std::uint32_t crc32) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc32);
    return text;
}

} // namespace cartolux
