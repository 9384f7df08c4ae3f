#pragma once

#include <string>
#include <string_view>

namespace cartolux {

// Text of a name or a title made safe to show among our own lines on a terminal: a control
// character (C0, DEL, and C1 in UTF-8) can neither break the line nor drive the terminal. They
// show as C escapes ("\n", "\t", "\r", "\x1b", "\u009b"), and a backslash as "\\" so that
// escapes stay unambiguous. Every other byte is kept as it is.
[[nodiscard]] std::string EscapedText(std::string_view text);

// Whether the text holds a character EscapedText escapes as a control character (a backslash is
// none).
[[nodiscard]] bool HoldsControlCharacter(std::string_view text);

} // namespace cartolux
