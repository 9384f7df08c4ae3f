#pragma once

#include "archive/ArchiveEntry.h"
#include "archive/ArchiveHandle.h"
#include "common/UnfilledBytes.h"
#include "header/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace cartolux {

// The bytes of the entry an open archive stands at, for the header rules. Entries are
// compressed as one stream, so the data is decompressed from its start only as far as the
// furthest byte asked for; bytes past the entry's end read as 0, like those of a short file.
// Failures are the archive's, kept as an errno as RomFile keeps them: the first one wins and
// reads after it give zeros.
class EntryStartSource final : public ByteSource {
public:
    explicit EntryStartSource(ArchiveHandle& archive)
        : archive_(archive) {}

    void read(std::uint64_t offset, std::span<std::uint8_t> out) override;

    // The uncompressed size the archive claims for the entry; 0 after a failure.
    std::uint64_t length() const { return error() == 0 ? archive_.entrySize() : 0; }
    int error() const { return archive_.error(); }
    // The entry's first bytes, as far as they were decompressed.
    std::span<const std::uint8_t> decompressed() const { return prefix_.span().first(filled_); }

private:
    void decompressTo(std::uint64_t end);

    ArchiveHandle& archive_;
    // Grown ahead of the bytes decompressed into it, so the reads of one header place are
    // neither copied again nor zeroed on every step.
    UnfilledBytes prefix_;
    std::size_t filled_ = 0;
    bool ended_ = false;
};

// The same for one entry of an archive, opened for it.
class ArchiveEntrySource final : public ByteSource {
public:
    ArchiveEntrySource(const std::string& archivePath, const ArchiveEntry& entry);

    void read(std::uint64_t offset, std::span<std::uint8_t> out) override {
        start_.read(offset, out);
    }

    std::uint64_t length() const { return start_.length(); }
    int error() const { return start_.error(); }

private:
    ArchiveHandle archive_;
    EntryStartSource start_;
};

} // namespace cartolux
