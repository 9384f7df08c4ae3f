#pragma once

#include "common/FileKey.h"
#include "header/ChecksumPair.h"
#include "header/ScoredHeader.h"
#include "verify/DumpDigest.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cartolux {

// Everything one read of a dump file says about it, before any DAT is asked.
struct DumpCheck {
    FileKey key;
    bool copierHeader = false;
    // The place the scored reading chose; when it chose none (decided false), LoROM, where the
    // checksum is then read, as the header view reads its fields there.
    ScoredMapping mapping = ScoredMapping::LoROM;
    bool decided = false;
    bool interleaved = false; // the checksum is then that of the image put back in order
    // None of these in a file too short to hold a header.
    std::optional<std::uint64_t> headerOffset; // first title byte, copier header included
    std::optional<std::uint16_t> checksum;     // as stored
    std::optional<std::uint16_t> complement;   // as stored
    DumpDigest digest;

    [[nodiscard]] bool checksumOk() const;
};

// Stored checksum equal to the computed one, and the complement its bitwise inverse.
[[nodiscard]] bool ChecksumGood(std::uint16_t checksum, std::uint16_t complement,
                                std::uint16_t computed);

// Checks one dump: its header through `header` (random access to the same bytes, for the few
// the scored reading looks at), everything else from `stream`, read once to its end. `key`
// says how long the dump is. An archive entry comes this way as well as a file.
[[nodiscard]] std::optional<DumpCheck> CheckDump(ByteSource& header, ChunkSource& stream,
                                                 const FileKey& key, int& error);

// Reads the file once from start to end. Nothing when it cannot be read, is no regular file
// or changes while it is read, with the errno in `error`.
[[nodiscard]] std::optional<DumpCheck> CheckDumpFile(const std::string& path, int& error);
// The same for a caller that only wants what was read.
[[nodiscard]] std::optional<DumpCheck> CheckDumpFile(const std::string& path);

} // namespace cartolux
