#include "verify/DatMatches.h"

#include "header/CartHeader.h"

namespace cartolux {

namespace {

// The hashes of the data without a copier header, as the index takes them.
DumpHashesView DataHashes(const DumpDigest& digest) {
    return {digest.crc32, digest.md5, digest.sha1};
}

// Those of the whole file, when it has a copier header.
std::optional<DumpHashesView> WholeHashes(const DumpCheck& check) {
    const DumpHashes& whole = check.digest.whole;
    if (!check.copierHeader)
        return std::nullopt;
    return DumpHashesView{whole.crc32, whole.md5, whole.sha1};
}

std::uint64_t DataSize(const DumpCheck& check) {
    return check.key.size - (check.copierHeader ? kCopierHeaderSize : 0);
}

} // namespace

std::vector<DatEntry> DatMatchesOf(const DatIndex& dats, const DumpCheck& check) {
    return dats.matchesOf(DataHashes(check.digest), DataSize(check), WholeHashes(check),
                          check.key.size);
}

void DatMatchNumbersOf(const DatIndex& dats, const DumpCheck& check,
                       std::vector<std::size_t>& numbers) {
    dats.matchNumbers(DataHashes(check.digest), DataSize(check), WholeHashes(check), check.key.size,
                      numbers);
}

} // namespace cartolux
