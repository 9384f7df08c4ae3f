#pragma once

#include <cstddef>
#include <functional>
#include <span>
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

// "cartolux-rom: MESSAGE" and a line that points to the command's --help; returns
// kBadArguments.
int UsageError(std::string_view message, std::string_view command);

// A progress line on standard error ("verifying 120 of 4000") when it is a terminal, put right
// at most ten times a second and cleared at the end; nothing otherwise.
[[nodiscard]] std::function<void(std::size_t done, std::size_t total)> TerminalProgress();

// When the arguments ask for the command's help before any "--", prints its usage: whether it
// did.
[[nodiscard]] bool PrintedHelp(std::span<char* const> arguments, std::string_view usage);

} // namespace cartolux::rom
