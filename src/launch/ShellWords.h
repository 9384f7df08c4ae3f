#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cartolux {

// Splits the text into words as a POSIX shell splits a command line: blanks separate words,
// single quotes keep everything, double quotes keep everything but \$ \` \" \\ and
// backslash-newline, a backslash outside quotes keeps the next character. Nothing is expanded
// or interpreted: $vars, $(...), `...`, globs, ~, ;, |, &, redirections and # stay plain
// characters of their words. Nothing when a quote is left open or the text ends in a lone
// backslash, as a shell would wait for more input there.
[[nodiscard]] std::optional<std::vector<std::string>> SplitShellWords(std::string_view text);

} // namespace cartolux
