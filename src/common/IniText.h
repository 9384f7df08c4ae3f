#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

// INI text as the profile routines see it: section and key names match without regard to case,
// the first match wins, a value is the text after "=" less surrounding blanks and one pair of
// enclosing quotes. A UTF-8 byte-order mark at the start is no part of the first line.
std::optional<std::string> ProfileLookup(std::string_view text, std::string_view section,
                                         std::string_view key);

// The text with the key set, every other line (and a byte-order mark) kept as it was; section
// and key are added when missing. A value that would lose blanks or quotes when read back is
// written inside one more pair of quotes.
std::string ProfileAssign(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view value);

} // namespace cartolux
