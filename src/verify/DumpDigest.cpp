/*
 * Hashes a dump and sums its internal checksum in a single pass over the stream. Each chunk goes
 * uncut to the whole-file hashes, when there is a copier header, and then without the header's
 * bytes to the data hashes and the checksum. The bytes seen are counted against the expected
 * length, and a mismatch gives no digest. A hash set has to be ready before bytes are added, and
 * is finished once.
 */
#include "verify/DumpDigest.h"

#include "common/UnfilledBytes.h"
#include "verify/InternalChecksum.h"

#include <cerrno>
#include <memory>
#include <openssl/evp.h>
#include <zlib.h>

namespace cartolux {

namespace {

// Large enough that a read costs little against hashing it, small enough for many threads.
constexpr std::size_t kChunkSize = 1 << 20;

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Null stands both for a context that could not be allocated and for a digest that could not be
// started, so HashSet::ready has one test for each hash.
DigestContext NewContext(const EVP_MD* type) {
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (context && EVP_DigestInit_ex(context.get(), type, nullptr) != 1)
        context.reset();
    return context;
}

std::string HexOf(const unsigned char* bytes, unsigned length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned i = 0; i < length; ++i) {
        // The high half comes first: 0x3F gives "3f".
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0xF];
    }
    return hex;
}

std::optional<std::string> Finish(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1)
        return std::nullopt;
    return HexOf(digest, length);
}

// CRC32, MD5 and SHA-1 of the same bytes.
class HashSet final {
public:
    [[nodiscard]] bool ready() const { return md5_ && sha1_; }

    [[nodiscard]] bool add(std::span<const std::uint8_t> bytes) {
        // The running value goes back in, so the chunks chain into the CRC of all bytes added so
        // far.
        crc_ = crc32_z(crc_, bytes.data(), bytes.size());
        return EVP_DigestUpdate(md5_.get(), bytes.data(), bytes.size()) == 1 &&
               EVP_DigestUpdate(sha1_.get(), bytes.data(), bytes.size()) == 1;
    }

    [[nodiscard]] std::optional<DumpHashes> finish() {
        std::optional<std::string> md5 = Finish(md5_.get());
        std::optional<std::string> sha1 = Finish(sha1_.get());
        if (!md5 || !sha1)
            return std::nullopt;
        return DumpHashes{static_cast<std::uint32_t>(crc_), std::move(*md5), std::move(*sha1)};
    }

private:
    uLong crc_ = crc32_z(0, Z_NULL, 0);
    DigestContext md5_ = NewContext(EVP_md5());
    DigestContext sha1_ = NewContext(EVP_sha1());
};

std::optional<DumpDigest> Failed(int& error, int code) {
    error = code;
    return std::nullopt;
}

} // namespace

std::optional<DumpDigest> DigestDump(ChunkSource& source, std::uint64_t streamSize,
                                     int copierOffset, const std::optional<ChecksumScheme>& scheme,
                                     int& error) {
    // Capped at the stream's length, or the subtraction below would wrap for a stream shorter than
    // its copier header.
    const std::uint64_t skip = std::min<std::uint64_t>(copierOffset, streamSize);
    // The accumulator needs a rule and an order even without a scheme; its sum is then not taken
    // at the end.
    const ChecksumScheme sums = scheme.value_or(ChecksumScheme{});
    ChecksumAccumulator checksum(streamSize - skip, sums.rule, sums.order);
    HashSet data;
    // Only a file with a copier header has whole-file hashes of their own to work out.
    std::optional<HashSet> whole;
    if (skip > 0)
        whole.emplace();
    if (!data.ready() || (whole && !whole->ready()))
        return Failed(error, ENOMEM);

    // Each chunk is read into it before it is hashed: zeroing it first cost a twenty-fifth of
    // a first verification.
    UnfilledBytes buffer(kChunkSize);
    std::uint64_t seen = 0;
    for (;;) {
        const ChunkRead read = source.next(buffer.span());
        if (read.error != 0)
            return Failed(error, read.error);
        if (read.size == 0)
            break;
        std::span<const std::uint8_t> chunk(buffer.data(), read.size);
        if (whole && !whole->add(chunk))
            return Failed(error, ENOMEM);
        // With a skip of 512 and reads of 300 bytes, the first chunk is dropped whole and the
        // second loses 212; later ones pass uncut.
        if (seen < skip)
            chunk = chunk.subspan(std::min<std::uint64_t>(skip - seen, chunk.size()));
        // Counts what was read, not the trimmed chunk, because the stream's size includes the
        // copier header.
        seen += read.size;
        // A file that grew while read would give hashes of bytes the size never covered.
        if (seen > streamSize)
            return Failed(error, EIO);
        checksum.add(chunk);
        if (!data.add(chunk))
            return Failed(error, ENOMEM);
    }
    // The loop stops a stream that runs on; this one catches a stream that ended early.
    if (seen != streamSize)
        return Failed(error, EIO);

    std::optional<DumpHashes> dataHashes = data.finish();
    // Without a copier header both sets cover the same bytes, so the data hashes are copied. The
    // copy has its own strings, which lets both be moved from below.
    std::optional<DumpHashes> wholeHashes = whole ? whole->finish() : dataHashes;
    if (!dataHashes || !wholeHashes)
        return Failed(error, ENOMEM);
    std::optional<std::uint16_t> computed;
    if (scheme)
        computed = checksum.sum();
    return DumpDigest{dataHashes->crc32, std::move(dataHashes->md5), std::move(dataHashes->sha1),
                      computed, std::move(*wholeHashes)};
}

} // namespace cartolux
