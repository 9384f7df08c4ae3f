#pragma once

#include "common/FileIdentity.h"
#include "edit/FileChange.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace cartolux {

// The block that replaces a copier header: the value 8, the count 508 of the bytes that
// follow (both 16-bit little-endian), and 508 zero bytes.
std::array<std::uint8_t, 512> CleanCopierBlock();

// Overwrites the first 512 bytes with the clean block; a failed write puts the old bytes back.
// Refused, before `confirm` is asked and before any byte is written: a read-only file, no longer
// the file `seen` when the editor was filled, a located header that its size or its bytes
// contradict, shorter than 512 bytes, or no copier header as the header locator sees it. The
// journal keeps the change first.
ChangeOutcome CleanCopierHeader(const std::string& path,
                                const std::optional<FileIdentity>& seen = std::nullopt,
                                const ChangeConfirmation& confirm = {},
                                const PositionalWrite& write = {});

} // namespace cartolux
