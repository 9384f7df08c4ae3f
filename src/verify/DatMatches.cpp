#include "verify/DatMatches.h"

#include "header/CartHeader.h"

namespace cartolux {

std::vector<DatEntry> DatMatchesOf(const DatIndex& dats, const DumpCheck& check) {
    const DumpDigest& digest = check.digest;
    const std::uint64_t header = check.copierHeader ? kCopierHeaderSize : 0;
    return dats.matchesOf({digest.crc32, digest.md5, digest.sha1}, check.key.size - header,
                          check.copierHeader ? &digest.whole : nullptr, check.key.size);
}

} // namespace cartolux
