/*
 * Computes the SHA-1 of an open ROM file as if some bytes had been replaced, leaving the file
 * itself alone. Each chunk is read, patched in memory and fed to OpenSSL in file order, so memory
 * use stays at one chunk whatever the file's size.
 */
#include "edit/ContentsDigest.h"

#include "header/WritableRomFile.h"

#include <algorithm>
#include <memory>
#include <openssl/evp.h>

namespace cartolux {

namespace {

constexpr std::size_t kChunkSize = 1 << 20;

// Copies the overlay's bytes that fall in the chunk starting at `at` over it.
void Overlay(std::span<std::uint8_t> chunk, std::uint64_t at, std::uint64_t offset,
             std::span<const std::uint8_t> overlay) {
    const std::uint64_t from = std::max(at, offset);
    // For a chunk at 1048576 and 4 bytes laid at 1048574, the range is 1048576 to 1048578, so
    // overlay[2] and overlay[3] land in chunk[0] and chunk[1]. When the two don't meet, `to` is
    // not above `from` and the loop does nothing.
    const std::uint64_t to = std::min(at + chunk.size(), offset + overlay.size());
    for (std::uint64_t i = from; i < to; ++i)
        chunk[i - at] = overlay[i - offset];
}

} // namespace

std::optional<std::vector<std::uint8_t>> ContentsDigest(WritableRomFile& rom, std::uint64_t offset,
                                                        std::span<const std::uint8_t> overlay) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr) != 1)
        return std::nullopt;
    std::vector<std::uint8_t> chunk(kChunkSize);
    // An empty file skips the loop and still gets a digest, the SHA-1 of no bytes.
    for (std::uint64_t at = 0; at < rom.length();) {
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), rom.length() - at));
        const std::span<std::uint8_t> part(chunk.data(), take);
        rom.read(at, part);
        Overlay(part, at, offset, overlay);
        if (rom.error() != 0 || EVP_DigestUpdate(context.get(), part.data(), take) != 1)
            return std::nullopt;
        at += take;
    }
    std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
    unsigned length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
        return std::nullopt;
    // The buffer was sized for OpenSSL's longest digest; SHA-1 fills 20 bytes, and comparisons
    // need exactly those.
    digest.resize(length);
    return digest;
}

} // namespace cartolux
