/*
 * Reads a dump's header by offset and its content as a stream, and gathers both into one result.
 * The path overload opens the file, accepts regular files alone and gives CheckDump the same
 * descriptor in both forms. CheckDump settles the header first, because the digest needs its
 * copier offset and checksum scheme.
 */
#include "verify/DumpCheck.h"

#include "header/PositionalRead.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartolux {

namespace {

// Random access over a descriptor that a stream reads later from its start.
class DescriptorBytes final : public ByteSource {
public:
    explicit DescriptorBytes(int fd)
        : fd_(fd) {}
    void read(std::uint64_t offset, std::span<std::uint8_t> out) override {
        // A read has no result to report failure by, so the first errno is kept for CheckDumpFile
        // to ask for; later ones do not replace it.
        if (const int failure = ReadAt(fd_, offset, out); failure != 0 && error == 0)
            error = failure;
    }
    int error = 0;

private:
    int fd_;
};

std::optional<DumpCheck> Failed(int& error, int code) {
    error = code;
    return std::nullopt;
}

} // namespace

bool ChecksumGood(std::uint16_t checksum, std::uint16_t complement, std::uint16_t computed) {
    return checksum == computed && IsChecksumPair(checksum, complement);
}

bool DumpCheck::checksumOk() const {
    return checksum && complement && digest.computed &&
           ChecksumGood(*checksum, *complement, *digest.computed);
}

std::optional<DumpCheck> CheckDumpFile(const std::string& path, int& error) {
    int fd = -1;
    do {
        // O_NONBLOCK keeps a FIFO without a writer from holding up the open, so the file type test
        // below is reached; O_NOCTTY keeps a terminal from becoming the controlling one.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Failed(error, errno);
    FileChunkSource stream(fd); // owns the descriptor from here on

    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return Failed(error, errno);
    if (!S_ISREG(status.st_mode))
        return Failed(error, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);

    DescriptorBytes bytes(fd);
    std::optional<DumpCheck> check = CheckDump(bytes, stream, KeyOf(status), error);
    // The stream may have been hashed whole while a header read failed; the mapping and stored
    // checksum would then rest on bytes never read.
    if (check && bytes.error != 0)
        return Failed(error, bytes.error);
    return check;
}

std::optional<DumpCheck> CheckDump(ByteSource& header, ChunkSource& stream, const FileKey& key,
                                   int& error) {
    DumpCheck check;
    check.key = key;
    const ScoredReading reading = ReadScoredHeader(header, key.size);
    check.copierHeader = reading.copierOffset != 0;
    check.mapping = reading.mapping;
    check.decided = reading.decided;
    check.interleaved = reading.interleaved;
    const std::optional<ChecksumScheme> scheme = ChecksumSchemeOf(header, key.size, reading);
    if (scheme) {
        check.headerOffset = reading.headerOffset();
        std::array<std::uint8_t, kChecksumPairLength> pair{};
        header.read(reading.headerOffset() + kComplementOffset, pair);
        check.complement = LittleEndianWord(pair.data());
        // One read fetches both words: the complement starts the pair, and the checksum follows at
        // the difference of the two offsets.
        check.checksum = LittleEndianWord(pair.data() + kChecksumOffset - kComplementOffset);
    }

    std::optional<DumpDigest> digest =
        DigestDump(stream, key.size, reading.copierOffset, scheme, error);
    if (!digest)
        return std::nullopt;
    check.digest = std::move(*digest);
    return check;
}

std::optional<DumpCheck> CheckDumpFile(const std::string& path) {
    int ignored = 0;
    return CheckDumpFile(path, ignored);
}

} // namespace cartolux
