#pragma once

#include "verify/ChunkSource.h"
#include "verify/DumpDigest.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace cartolux {

class WritableRomFile;

// A change about to be made to an open ROM file: `after` written at `offset`.
struct PlannedChange {
    WritableRomFile& rom;
    std::uint64_t offset = 0;
    std::span<const std::uint8_t> after;
};

// The open file's bytes from its start, as they would read with the change made (an empty one:
// as they are), a chunk at a time.
class ChangedFileSource final : public ChunkSource {
public:
    explicit ChangedFileSource(const PlannedChange& change)
        : change_(change) {}
    [[nodiscard]] ChunkRead next(std::span<std::uint8_t> buffer) override;

private:
    PlannedChange change_;
    std::uint64_t at_ = 0;
};

// The digest of the file's data as it would be with the change made, its first `copierOffset`
// bytes left out; nothing when it cannot be read.
[[nodiscard]] std::optional<DumpDigest> ChangedDigest(const PlannedChange& change,
                                                      int copierOffset);

// The SHA-1 of the whole file once changed: what tells that a file is still exactly as a change
// left it. Nothing when it cannot be read.
[[nodiscard]] std::optional<std::string> ChangedContentsSha1(const PlannedChange& change);

// The SHA-1 of the regular file at `path` as it is, read never through a link; nothing, with the
// errno in `error`, when it cannot be read.
[[nodiscard]] std::optional<std::string> FileContentsSha1(const std::string& path, int& error);

// Whether the file at `path` holds exactly the bytes of that SHA-1.
[[nodiscard]] bool FileHoldsSha1(const std::string& path, const std::string& sha1);

} // namespace cartolux
