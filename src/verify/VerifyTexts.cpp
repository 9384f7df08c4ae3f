#include "verify/VerifyTexts.h"

#include <cstdio>

namespace cartolux {

std::string ChecksumStateText(const DumpCheck& check) {
    if (check.checksumOk())
        return "good";
    char text[40];
    std::snprintf(text, sizeof text, "bad (stored %04X, computed %04X)", check.checksum,
                  check.digest.computed);
    return text;
}

std::string Crc32Hex(std::uint32_t crc32) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc32);
    return text;
}

} // namespace cartolux
