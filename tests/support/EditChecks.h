#pragma once

#include "common/FileIdentity.h"
#include "edit/FileChange.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace cartolux::test {

// What a test of a change looks at: the file's bytes ("(no file)" when it is gone), its identity
// (none when it is gone), and the message of an outcome ("" when the change was made).
std::vector<std::uint8_t> BytesOf(const std::string& path);
FileIdentity IdentityOf(const std::string& path);
QString MessageOf(const ChangeOutcome& outcome);

} // namespace cartolux::test
