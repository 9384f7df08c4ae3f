/*
 * Gives the patch code its CRC32, its little-endian words and its wording of the size cap. The
 * CRC32 comes out the same whether bytes are taken at once, carried on from an earlier value or
 * read in stretches.
 */
#include "patch/PatchData.h"

#include <algorithm>
#include <zlib.h>

namespace cartolux {

std::string CapText(std::size_t cap) {
    // 134217728 is told as 128 MiB; a cap that is not a whole number of MiB is told in bytes.
    const bool mebibytes = cap % (std::size_t{1} << 20) == 0;
    return "the " + std::to_string(mebibytes ? cap >> 20 : cap) + (mebibytes ? " MiB" : " bytes") +
           " patches may reach";
}

std::uint32_t PatchCrc32(ByteView bytes) {
    return static_cast<std::uint32_t>(crc32_z(crc32_z(0, Z_NULL, 0), bytes.data(), bytes.size()));
}

std::uint32_t PatchCrc32(std::uint32_t before, ByteView more) {
    return static_cast<std::uint32_t>(crc32_z(before, more.data(), more.size()));
}

std::uint32_t PatchCrc32(ByteView bytes, ReadingPace& pace) {
    // The CRC32 of no bytes is 0, which the first piece carries on from and an empty input
    // returns.
    std::uint32_t crc = PatchCrc32(ByteView{});
    while (!bytes.empty()) {
        const ByteView piece = bytes.first(std::min(bytes.size(), ReadingPace::kStretch));
        crc = PatchCrc32(crc, piece);
        pace.read(piece.size());
        bytes = bytes.subspan(piece.size());
    }
    return crc;
}

std::uint32_t ReadLittle32(ByteView bytes, std::size_t at) {
    // Bytes 78 56 34 12 (hex) give 0x12345678.
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

void AppendLittle32(PatchBytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

ByteView BytesOf(const std::string& text) {
    // The view owns nothing: the string must outlive it and stay unchanged meanwhile.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace cartolux
