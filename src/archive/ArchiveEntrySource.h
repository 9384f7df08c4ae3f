#pragma once

#include "archive/ArchiveEntry.h"
#include "archive/ArchiveHandle.h"
#include "header/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cartolux {

// The bytes of one archive entry for the header rules. Entries are compressed as one stream,
// so the data is decompressed from its start only as far as the furthest byte asked for; bytes
// past the entry's end read as 0, like those of a short file. Failures are kept as an errno as
// RomFile keeps them: the first one wins and reads after it give zeros.
class ArchiveEntrySource final : public ByteSource {
public:
    ArchiveEntrySource(const std::string& archivePath, const ArchiveEntry& entry);

    void read(std::uint64_t offset, std::span<std::uint8_t> out) override;

    // The uncompressed size the archive claims for the entry; 0 after a failure.
    std::uint64_t length() const { return error() == 0 ? archive_.entrySize() : 0; }
    int error() const { return archive_.error(); }

private:
    void decompressTo(std::uint64_t end);

    ArchiveHandle archive_;
    std::vector<std::uint8_t> prefix_; // the entry's first bytes, decompressed
    bool ended_ = false;
};

} // namespace cartolux
