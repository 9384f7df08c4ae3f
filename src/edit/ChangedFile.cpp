/*
 * Hashes files in chunks, either as they are on disk or as they would be with a planned change
 * laid over them. For the latter, the source patches each chunk in memory after reading it, so the
 * digest is known without writing to the file.
 */
#include "edit/ChangedFile.h"

#include "header/WritableRomFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

ChunkRead ChangedFileSource::next(std::span<std::uint8_t> buffer) {
    WritableRomFile& rom = change_.rom;
    // The minimum is taken in 64 bits before narrowing; at the end of the file it is 0.
    const std::size_t take =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), rom.length() - at_));
    const std::span<std::uint8_t> part = buffer.first(take);
    rom.read(at_, part);
    if (rom.error() != 0)
        return {0, rom.error()};
    // The changed bytes that fall in this chunk.
    const std::uint64_t from = std::max(at_, change_.offset);
    // With at_ 4096, take 4096 and 4 new bytes at 8190, this chunk gets 2 of them and the next
    // chunk the other 2. Without overlap, from is not below to and the loop is skipped.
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

std::optional<std::string> FileContentsSha1(const std::string& path, int& error) {
    // O_NONBLOCK keeps a FIFO from blocking the open, and O_NOFOLLOW refuses a link as the last
    // component.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    struct stat status {};
    const int statusError = ::fstat(fd, &status) == 0 ? 0 : errno;
    if (statusError != 0 || !S_ISREG(status.st_mode)) {
        // A successful fstat sets no errno, so a non-regular file is reported as EINVAL.
        error = statusError != 0 ? statusError : EINVAL;
        ::close(fd);
        return std::nullopt;
    }
    FileChunkSource source(fd);
    std::optional<DumpDigest> digest =
        DigestDump(source, static_cast<std::uint64_t>(status.st_size), 0, std::nullopt, error);
    if (!digest)
        return std::nullopt;
    return std::move(digest->sha1);
}

bool FileHoldsSha1(const std::string& path, const std::string& sha1) {
    int error = 0;
    const std::optional<std::string> found = FileContentsSha1(path, error);
    // An unreadable file counts as not holding the hash.
    return found && *found == sha1;
}

} // namespace cartolux
