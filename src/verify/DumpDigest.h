#pragma once

#include "dat/DumpHashes.h"
#include "header/ChecksumScheme.h"
#include "verify/ChunkSource.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cartolux {

// What one read of a dump gives: the hashes and the internal checksum of the image, the
// copier header left out, and the hashes of the whole file (the same without a copier header).
struct DumpDigest {
    std::uint32_t crc32 = 0;
    std::string md5;                       // lower-case hex
    std::string sha1;                      // lower-case hex
    std::optional<std::uint16_t> computed; // none for an image too short for a header
    DumpHashes whole;
};

// Reads the source to its end once, in chunks of a bounded buffer, and feeds every hash and
// the checksum from the same bytes. `streamSize` is the length the source will give, of which
// the first `copierOffset` bytes are skipped; the checksum is summed by `scheme`, and there is
// none without one. A source that ends early or runs on gives
// nothing, as does a failed read, with the errno in `error`.
[[nodiscard]] std::optional<DumpDigest> DigestDump(ChunkSource& source, std::uint64_t streamSize,
                                                   int copierOffset,
                                                   const std::optional<ChecksumScheme>& scheme,
                                                   int& error);

} // namespace cartolux
