#pragma once

#include "common/FileIdentity.h"
#include "edit/FileChange.h"

#include <optional>
#include <string>

namespace cartolux {

// Writes the checksum the file's data gives, and its complement, into the header: those four
// bytes and no other, at the header the scored reading finds, whatever the byte-299 and
// probe-letter rules say. That reading must decide, and find no interleaved image; the file
// must be the one `seen` when given,
// and every check comes before the first byte is written; a failed write puts the old bytes
// back. The journal keeps the change first. A file whose pair is already right is left
// untouched.
ChangeOutcome FixChecksum(const std::string& path,
                          const std::optional<FileIdentity>& seen = std::nullopt,
                          const ChangeConfirmation& confirm = {},
                          const PositionalWrite& write = {});

} // namespace cartolux
