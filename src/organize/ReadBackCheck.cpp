/*
 * Checks bytes against a DAT entry with one running hash, chosen when the check is made, and a
 * byte count. FileHoldsEntry feeds a file through it in chunks and asks for the verdict at end of
 * file.
 */
#include "organize/ReadBackCheck.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <openssl/evp.h>
#include <optional>
#include <span>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace cartolux {

struct ReadBackCheck::Digest {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~Digest() { EVP_MD_CTX_free(context); }
};

namespace {

constexpr std::size_t kChunkSize = 256 << 10;

} // namespace

ReadBackCheck::ReadBackCheck(const DatRom& rom)
    : rom_(rom)
    , crc_(crc32_z(0, Z_NULL, 0)) {
    // CRC32 is preferred to MD5 only together with a size. An entry with CRC32 and MD5 but no size
    // is checked by MD5; with CRC32 alone, by that.
    const bool crcDecides = !rom.sha1() && rom.crc32() && rom.size();
    if (crcDecides || (!rom.sha1() && !rom.md5()))
        return;
    digest_ = std::make_unique<Digest>();
    if (digest_->context)
        EVP_DigestInit_ex(digest_->context, rom.sha1() ? EVP_sha1() : EVP_md5(), nullptr);
}

ReadBackCheck::~ReadBackCheck() = default;

void ReadBackCheck::add(std::span<const std::uint8_t> bytes) {
    size_ += bytes.size();
    if (!digest_)
        crc_ = crc32_z(crc_, bytes.data(), bytes.size());
    else if (digest_->context)
        EVP_DigestUpdate(digest_->context, bytes.data(), bytes.size());
}

bool ReadBackCheck::matches() {
    if (rom_.size() && *rom_.size() != size_)
        return false;
    if (!digest_)
        return rom_.crc32() && *rom_.crc32() == crc_;
    // Finalizing ends the digest, so matches() is to be called once, after the last add().
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (!digest_->context || EVP_DigestFinal_ex(digest_->context, digest, &length) != 1)
        return false;
    const std::span<const unsigned char> read(digest, length);
    if (const std::optional<Sha1Digest> sha1 = rom_.sha1())
        return std::ranges::equal(read, *sha1);
    // A digest exists only for an entry with SHA-1 or MD5, so without SHA-1 the MD5 is there.
    return std::ranges::equal(read, *rom_.md5());
}

bool FileHoldsEntry(int fd, std::uint64_t skip, const DatRom& rom) {
    ReadBackCheck check(rom);
    std::vector<std::uint8_t> buffer(kChunkSize);
    for (off_t at = static_cast<off_t>(skip);;) {
        // pread takes its own offset and leaves the descriptor's position alone.
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return check.matches();
        check.add(std::span(buffer).first(static_cast<std::size_t>(got)));
        at += got;
    }
}

} // namespace cartolux
