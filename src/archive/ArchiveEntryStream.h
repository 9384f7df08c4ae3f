#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace cartolux {

struct ArchiveEntry;

// Takes the entry's data one chunk at a time, in order; false stops the stream.
using ChunkSink = std::function<bool(std::span<const std::uint8_t> chunk)>;

// Decompresses the whole entry through the sink in chunks of a fixed size. The library checks a
// zip entry's stored CRC32 at its end, so a damaged entry fails with EBADMSG after its last
// chunk. An entry longer than any cartridge fails with EFBIG, whatever it claims. 0 when the
// sink saw all of it, ECANCELED when the sink stopped it, else the errno.
[[nodiscard]] int StreamArchiveEntry(const std::string& archivePath, const ArchiveEntry& entry,
                                     const ChunkSink& sink);

} // namespace cartolux
