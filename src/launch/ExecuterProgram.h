#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

// The folders a bare program name is looked up in: $PATH, else the system's default.
[[nodiscard]] std::string SearchPath();

// The program the executer path names, as an absolute path, so that the run's change of
// folder cannot lose it: a path holding "/" is taken from the current directory as it is, a
// bare name is looked up on the search path as a shell looks up a command (the first
// executable regular file; an empty entry is the current directory). Nothing, with ENOENT in
// `error`, when no folder holds it, or EACCES when the only ones found cannot be run.
[[nodiscard]] std::optional<std::string> ExecuterProgram(std::string_view executerPath,
                                                         std::string_view currentDirectory,
                                                         std::string_view searchPath, int& error);

} // namespace cartolux
