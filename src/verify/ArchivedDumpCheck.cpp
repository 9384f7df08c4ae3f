#include "verify/ArchivedDumpCheck.h"

#include "archive/ArchiveEntrySource.h"
#include "archive/ArchiveHandle.h"
#include "verify/ChunkSource.h"

#include <array>
#include <cerrno>

namespace cartolux {

namespace {

// The entry's data from its start, as the digest reads a file.
class EntryChunks final : public ChunkSource {
public:
    EntryChunks(const std::string& archivePath, std::size_t index)
        : archive_(archivePath) {
        (void)archive_.seek(index); // a failure shows at the first chunk
    }
    [[nodiscard]] ChunkRead next(std::span<std::uint8_t> buffer) override {
        std::size_t done = 0;
        while (done < buffer.size() && archive_.error() == 0) {
            const std::size_t got = archive_.read(buffer.subspan(done));
            if (got == 0)
                break;
            done += got;
        }
        return {done, archive_.error()};
    }

private:
    ArchiveHandle archive_;
};

std::optional<DumpCheck> Failed(int* error, int code) {
    if (error)
        *error = code;
    return std::nullopt;
}

int Word(const std::uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8;
}

} // namespace

std::optional<DumpCheck> CheckArchivedDump(const std::string& archivePath,
                                           const ArchiveEntry& entry, int* error) {
    const std::optional<FileKey> key = QueryFileKey(archivePath);
    if (!key)
        return Failed(error, errno != 0 ? errno : ENOENT);
    if (entry.size > kLargestArchivedRom)
        return Failed(error, EFBIG);

    DumpCheck check;
    check.key = *key;
    ArchiveEntrySource bytes(archivePath, entry.index);
    const ScoredReading reading = ReadScoredHeader(bytes, entry.size);
    check.copierHeader = reading.copierOffset != 0;
    check.mapping = reading.mapping;
    check.headerOffset = reading.headerOffset;
    std::array<std::uint8_t, 4> pair{};
    bytes.read(reading.headerOffset + kComplementOffset, pair);
    if (bytes.error() != 0)
        return Failed(error, bytes.error());
    check.complement = static_cast<std::uint16_t>(Word(pair.data()));
    check.checksum = static_cast<std::uint16_t>(Word(pair.data() + 2));

    EntryChunks stream(archivePath, entry.index);
    int streamError = 0;
    std::optional<DumpDigest> digest =
        DigestDump(stream, entry.size, reading.copierOffset, &streamError);
    // An entry longer or shorter than it claims (EIO from the digest) is as damaged as one
    // whose CRC32 does not fit.
    if (!digest)
        return Failed(error, streamError == EIO ? EBADMSG : streamError);
    check.digest = std::move(*digest);
    return check;
}

} // namespace cartolux
