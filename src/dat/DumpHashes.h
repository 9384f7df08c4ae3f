#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cartolux {

// CRC32, MD5 and SHA-1 of some bytes of a dump.
struct DumpHashes {
    std::uint32_t crc32 = 0;
    std::string md5;  // lower-case hex
    std::string sha1; // lower-case hex

    bool operator==(const DumpHashes&) const = default;
};

// The same where they are kept, for a lookup that copies nothing.
struct DumpHashesView {
    std::uint32_t crc32 = 0;
    std::string_view md5;
    std::string_view sha1;
};

} // namespace cartolux
