#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cartolux::rom {

// Writes straight to standard output, so a failed write is told by its own errno and the text
// keeps its place among the messages on standard error. After a failure nothing more is
// written.
void Print(std::string_view text);

// The errno of the write to standard output that failed, or 0.
[[nodiscard]] int StandardOutputError();

inline constexpr std::string_view kProgram = "cartolux-rom";

// Prints "cartolux-rom: MESSAGE" on standard error.
void Complain(std::string_view message);

// "FILE: REASON", the message for a file that could not be read or written.
[[nodiscard]] std::string FileReason(std::string_view file, std::string_view reason);

// "cartolux-rom: MESSAGE" and where the usage is, on standard error; returns kBadArguments.
int BadArguments(std::string_view message);

// "; did you mean 'verify'?" when `typed` is close to one of `names`, else nothing.
[[nodiscard]] std::string DidYouMean(std::string_view typed,
                                     const std::vector<std::string_view>& names);

} // namespace cartolux::rom
