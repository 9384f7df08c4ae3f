#pragma once

#include "edit/FileChange.h"

#include <cstdint>
#include <span>
#include <string>

namespace cartolux {

class WritableRomFile;

// Writes `after` over the bytes at `offset` of the open file, which hold `before`, and closes
// it: first the journal keeps the bytes that differ (from the first to the last of them) and
// the digest of the file as it will be, so the change can be taken back, and a change it cannot
// keep is not made. A failed write puts the old bytes back and drops the record. A file another
// program writes meanwhile is refused ("it changed while being written"): right before the
// write nothing may have changed its times, and after it the file must be exactly the image
// kept, or the old bytes go back where its write did not reach (WrittenPlace). Before anything is
// kept, `confirm` (when given) may decline the change.
ChangeOutcome WriteJournaled(const std::string& path, WritableRomFile& rom, std::uint64_t offset,
                             std::span<const std::uint8_t> before,
                             std::span<const std::uint8_t> after,
                             const ChangeConfirmation& confirm = {});

} // namespace cartolux
