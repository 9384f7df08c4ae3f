#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

// Header titles are bytes in Windows-1252. Its five unassigned bytes map to the C1 control of
// the same value, so every byte value survives the round trip through text.
std::string AnsiToUtf8(std::string_view ansi);

// Empty when a character has no byte in the code page (or the text is not valid UTF-8).
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

// Each letter of the code page in its capital form, where the code page has one: ß and µ
// stay as they are, and no letter becomes two, so the length never changes.
std::string AnsiUpper(std::string_view ansi);

} // namespace cartolux
