#pragma once

#include <string>
#include <string_view>

namespace cartolux {

// One CSV field: in double quotes, a quote inside doubled; the bytes otherwise as they are.
[[nodiscard]] std::string CsvField(std::string_view field);

// A JSON string literal of UTF-8 text: quotes, backslashes and control characters escaped,
// and a byte that starts no UTF-8 character given as U+FFFD.
[[nodiscard]] std::string JsonString(std::string_view text);

} // namespace cartolux
