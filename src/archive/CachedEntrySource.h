#pragma once

#include "archive/ArchiveEntry.h"
#include "archive/ArchiveEntrySource.h"
#include "archive/ArchiveHeaderCache.h"
#include "header/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cartolux {

// An archive entry's bytes served from the header cache where it holds them, the archive being
// opened and decompressed only for a byte it does not hold; without a cache every byte is read
// from the archive. Failures are those of ArchiveEntrySource.
class CachedEntrySource final : public ByteSource {
public:
    CachedEntrySource(const std::string& archivePath, const ArchiveEntry& entry,
                      ArchiveHeaderCache* cache);
    CachedEntrySource(const CachedEntrySource&) = delete;
    CachedEntrySource& operator=(const CachedEntrySource&) = delete;

    void read(std::uint64_t offset, std::span<std::uint8_t> out) override;

    // The uncompressed size the archive claims for the entry; 0 after a failure.
    std::uint64_t length() const;
    int error() const;
    // Whether the archive had to be opened.
    bool decompressed() const { return archive_.has_value(); }

    // Hands what was read to the cache, once the reading is known good.
    void keep();

private:
    ArchiveEntrySource& archive() const;

    std::string archivePath_;
    ArchiveEntry entry_;
    ArchiveHeaderCache* cache_;
    std::optional<ArchiveEntryKey> key_; // none when the archive's file cannot be asked
    std::optional<CachedEntryBytes> cached_;
    CachedEntryBytes read_; // the cached bytes and those read since
    mutable std::optional<ArchiveEntrySource> archive_;
};

} // namespace cartolux
