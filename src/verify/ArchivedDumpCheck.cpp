#include "verify/ArchivedDumpCheck.h"

#include "archive/ArchiveEntrySource.h"
#include "archive/ArchiveHandle.h"
#include "verify/ChunkSource.h"

#include <cerrno>

namespace cartolux {

namespace {

// The entry's data from its start, as the digest reads a file.
class EntryChunks final : public ChunkSource {
public:
    EntryChunks(const std::string& archivePath, const ArchiveEntry& entry)
        : archive_(archivePath) {
        (void)archive_.seek(entry); // a failure shows at the first chunk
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

std::optional<DumpCheck> Failed(int& error, int code) {
    error = code;
    return std::nullopt;
}

} // namespace

FileKey EntryKey(const FileKey& archive, const ArchiveEntry& entry) {
    return {entry.size, archive.modifiedNs, archive.inode, archive.changedNs};
}

std::optional<DumpCheck> CheckArchivedDump(const std::string& archivePath,
                                           const ArchiveEntry& entry, int& error) {
    const std::optional<FileKey> archiveKey = QueryFileKey(archivePath);
    if (!archiveKey)
        return Failed(error, ENOENT);
    if (entry.size > kLargestArchivedRom)
        return Failed(error, EFBIG);
    ArchiveEntrySource header(archivePath, entry);
    EntryChunks stream(archivePath, entry);
    int streamError = 0;
    std::optional<DumpCheck> check =
        CheckDump(header, stream, EntryKey(*archiveKey, entry), streamError);
    if (header.error() != 0)
        return Failed(error, header.error());
    // An entry longer or shorter than it claims (EIO from the digest) is as damaged as one
    // whose CRC32 does not fit.
    if (!check)
        return Failed(error, streamError == EIO ? EBADMSG : streamError);
    return check;
}

} // namespace cartolux
