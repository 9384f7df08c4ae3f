/*
 * Presents an open ROM file as it would read after a planned change, without writing to it, and
 * hashes that view. Each chunk is read from the file and then patched in memory; the digest
 * functions pull chunks until the length is used up. The source holds a reference to the ROM,
 * which must outlive it.
 */
#include "edit/ChangedFile.h"

#include "header/WritableRomFile.h"

#include <algorithm>

namespace cartolux {

ChunkRead ChangedFileSource::next(std::span<std::uint8_t> buffer) {
    WritableRomFile& rom = change_.rom;
    const std::size_t take =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), rom.length() - at_));
    const std::span<std::uint8_t> part = buffer.first(take);
    rom.read(at_, part);
    if (rom.error() != 0)
        return {0, rom.error()};
    // The changed bytes that fall in this chunk.
    const std::uint64_t from = std::max(at_, change_.offset);
    // With `at_` 4096, a 4096-byte chunk and 4 bytes changed at 8190, this covers 8190 to 8192;
    // the next chunk takes the other two. Without overlap `from` is not below `to`, and nothing is
    // copied.
    const std::uint64_t to = std::min(at_ + take, change_.offset + change_.after.size());
    for (std::uint64_t i = from; i < to; ++i)
        part[i - at_] = change_.after[i - change_.offset];
    at_ += take;
    return {take, 0};
}

std::optional<DumpDigest> ChangedDigest(const PlannedChange& change, int copierOffset) {
    ChangedFileSource source(change);
    int error = 0;
    // Only the hashes are wanted: no checksum scheme.
    return DigestDump(source, change.rom.length(), copierOffset, std::nullopt, error);
}

std::optional<std::string> ChangedContentsSha1(const PlannedChange& change) {
    std::optional<DumpDigest> digest = ChangedDigest(change, 0);
    if (!digest)
        return std::nullopt;
    return std::move(digest->sha1);
}

} // namespace cartolux
