#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cartolux {

// One file of a zip to make: its name in the zip and its bytes.
struct ZipMember {
    std::string name;
    std::span<const std::uint8_t> bytes;
};

// The bytes of a zip of the members that are the same for the same members on every run and
// machine with the same zlib: the members sorted by name, each deflated at level 9 under one
// fixed date, with no extra fields and no comment, a name that is not ASCII marked as UTF-8.
// Nothing, with the errno in `error`, when the zip library fails (EINVAL for two members of
// one name, or a member too large for a zip without its 64-bit fields).
[[nodiscard]] std::optional<std::string> DeterministicZip(std::vector<ZipMember> members,
                                                          int& error);

// The order DeterministicZip writes members in: by name, as bytes.
[[nodiscard]] bool ZipNameOrder(const std::string& a, const std::string& b);

} // namespace cartolux
