#pragma once

#include <span>
#include <string>
#include <string_view>

namespace cartolux {

// One CSV field: as it is, or in double quotes (a quote inside doubled) when it holds a comma,
// a quote or a line break. A field that begins with "=", "+", "-" or "@" gets a "'" before it,
// in quotes, so that spreadsheets read it as text and never as a formula.
[[nodiscard]] std::string CsvField(std::string_view field);

// A JSON string literal of UTF-8 text: quotes, backslashes and control characters escaped.
// Paths are bytes and a JSON string is Unicode, so a byte that is no part of UTF-8 becomes
// U+FFFD.
[[nodiscard]] std::string JsonString(std::string_view text);

// A member of a JSON object: its key, and its value already written as JSON (a JsonString, a
// number, true, false or null).
struct JsonMember {
    std::string_view key;
    std::string value;
};

// {"key": value, ...} on one line, the members in the order given.
[[nodiscard]] std::string JsonObject(std::span<const JsonMember> members);

} // namespace cartolux
