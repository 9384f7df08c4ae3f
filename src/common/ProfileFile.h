#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

// INI text as the profile routines see it: section and key names match without regard to case,
// the first match wins, a value is the text after "=" less surrounding blanks and one pair of
// enclosing quotes.
std::optional<std::string> ProfileLookup(std::string_view text, std::string_view section,
                                         std::string_view key);

// The text with the key set, every other line kept as it was; section and key are added when
// missing.
std::string ProfileAssign(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view value);

// At most 254 characters, cut at the first NUL, trailing spaces dropped; "" for a missing file,
// section or key.
[[nodiscard]] std::string ReadSetting(const std::string& file, std::string_view section,
                                      std::string_view key);

// Creates the folder, file, section and key as needed and replaces the file atomically. Refuses
// a line break or NUL in any of the texts, which would forge other lines, with EINVAL. 0 on
// success, else the errno.
[[nodiscard]] int WriteSetting(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& file);

} // namespace cartolux
