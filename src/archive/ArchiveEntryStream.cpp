/*
 * Feeds one entry of a newly opened archive to a sink, holding a single chunk at a time.
 */
#include "archive/ArchiveEntryStream.h"

#include "archive/ArchiveEntry.h"
#include "archive/ArchiveHandle.h"

#include <array>
#include <cerrno>

namespace cartolux {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

} // namespace

int StreamArchiveEntry(const std::string& archivePath, const ArchiveEntry& entry,
                       const ChunkSink& sink) {
    ArchiveHandle archive(archivePath, ArchiveUse::Streams);
    if (!archive.seek(entry))
        return archive.error();
    if (archive.entrySize() > kLargestArchivedRom)
        return EFBIG;
    std::array<std::uint8_t, kChunkSize> chunk{};
    std::uint64_t total = 0;
    while (const std::size_t got = archive.read(chunk)) {
        // The claimed size can be absent or too small, so the bytes really read are counted too.
        total += got;
        if (total > kLargestArchivedRom)
            return EFBIG;
        if (!sink(std::span(chunk).first(got)))
            return ECANCELED;
    }
    // read() gives 0 both at the end and on failure; the handle's error tells which.
    return archive.error();
}

} // namespace cartolux
