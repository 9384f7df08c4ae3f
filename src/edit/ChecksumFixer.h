#pragma once

#include "common/FileIdentity.h"
#include "edit/FileChange.h"

#include <optional>
#include <string>

namespace cartolux {

// Writes the checksum the file's data gives, and its complement, into the header: those four
// bytes and no other. The header place must be certain (the locator, the size and the scored
// reading agree, and the scored reading decides), the file must be the one `seen` when given,
// and every check comes before the first byte is written; a failed write puts the old bytes
// back. A file whose pair is already right is left untouched.
ChangeOutcome FixChecksum(const std::string& path,
                          const std::optional<FileIdentity>& seen = std::nullopt,
                          const PositionalWrite& write = {});

} // namespace cartolux
