/*
 * Gives a rom's size and hashes back as optional values, the bits of has_ telling one that was
 * never given from one that is zero, and writes the digests as hex.
 */
#include "dat/DatFile.h"

#include "common/HexText.h"

#include <algorithm>

namespace cartolux {

namespace {

template <std::size_t N>
std::string HexOrNothing(const std::optional<std::array<std::uint8_t, N>>& bytes) {
    return bytes ? HexOf(*bytes) : std::string();
}

} // namespace

std::optional<std::uint64_t> DatRom::size() const {
    return has_ & kSize ? std::optional(size_) : std::nullopt;
}

std::optional<std::uint32_t> DatRom::crc32() const {
    return has_ & kCrc32 ? std::optional(crc32_) : std::nullopt;
}

std::optional<Md5Digest> DatRom::md5() const {
    return has_ & kMd5 ? std::optional(md5_) : std::nullopt;
}

std::optional<Sha1Digest> DatRom::sha1() const {
    return has_ & kSha1 ? std::optional(sha1_) : std::nullopt;
}

std::optional<Sha256Digest> DatRom::sha256() const {
    // SHA-256 has no bit in has_; whether its bytes were kept among the strings tells if there is
    // one.
    if (!sha256_)
        return std::nullopt;
    Sha256Digest digest;
    const std::string_view bytes = DatStrings::View(sha256_);
    // DatBuilder keeps exactly 32 bytes here, which fill the digest.
    std::copy(bytes.begin(), bytes.end(), digest.begin());
    return digest;
}

std::string DatRom::md5Hex() const {
    return HexOrNothing(md5());
}
std::string DatRom::sha1Hex() const {
    return HexOrNothing(sha1());
}
std::string DatRom::sha256Hex() const {
    return HexOrNothing(sha256());
}

} // namespace cartolux
