#pragma once

#include <string>
#include <string_view>

namespace cartolux {

// One CSV field: as it is, or in double quotes (a quote inside doubled) when it holds a comma,
// a quote or a line break.
[[nodiscard]] std::string CsvField(std::string_view field);

// A JSON string literal of UTF-8 text: quotes, backslashes and control characters escaped.
// Paths are bytes and a JSON string is Unicode, so a byte that is no part of UTF-8 becomes
// U+FFFD.
[[nodiscard]] std::string JsonString(std::string_view text);

} // namespace cartolux
