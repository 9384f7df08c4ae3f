/*
 * Builds the program and argument list for starting the executer from its typed path, its
 * parameters and the ROM path.
 */
#include "launch/ExecuterCommand.h"

#include "launch/ShellWords.h"

namespace cartolux {

std::optional<ExecuterCommand> ExecuterCommandFor(std::string_view executerPath,
                                                  std::string_view parameters,
                                                  std::string_view romPath) {
    std::optional<std::vector<std::string>> words = SplitShellWords(parameters);
    if (!words)
        return std::nullopt;
    // Added after the splitting, so spaces or quotes in the path cannot break it into several
    // arguments.
    words->emplace_back(romPath);
    return ExecuterCommand{std::string(executerPath), std::move(*words)};
}

} // namespace cartolux
