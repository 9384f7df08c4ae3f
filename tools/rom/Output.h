#pragma once

#include <string_view>

namespace cartolux::rom {

// Writes straight to standard output, so a failed write is told by its own errno and the text
// keeps its place among the messages on standard error. After a failure nothing more is
// written.
void Print(std::string_view text);

// The errno of the write to standard output that failed, or 0.
[[nodiscard]] int StandardOutputError();

// Prints "cartolux-rom: MESSAGE" on standard error.
void Complain(std::string_view message);

// The message for a bad argument, then the command's usage; returns kBadArguments.
int BadArguments(std::string_view message, std::string_view usage);

} // namespace cartolux::rom
