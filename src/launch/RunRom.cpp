#include "launch/RunRom.h"

#include "common/ErrorText.h"
#include "launch/ExecuterCommand.h"
#include "launch/ExecuterDirectory.h"
#include "launch/ExecuterProgram.h"
#include "launch/StartExecuter.h"

#include <cerrno>
#include <unistd.h>

namespace cartolux {

std::optional<RunFailure> RunRom(const RunRequest& request) {
    int lookupError = 0;
    const std::optional<std::string> program = ExecuterProgram(
        request.executerPath, request.currentDirectory, request.searchPath, lookupError);
    const std::string folder = ExecuterDirectory(request.executerPath, request.currentDirectory);
    if (::chdir(folder.c_str()) != 0)
        return RunFailure{RunFailure::Step::Folder, errno, folder};
    if (!request.romPath)
        return std::nullopt;
    if (!program)
        return RunFailure{RunFailure::Step::Program, lookupError, {}};
    const std::optional<ExecuterCommand> command =
        ExecuterCommandFor(request.executerPath, request.parameters, *request.romPath);
    if (!command)
        return RunFailure{RunFailure::Step::Parameters, 0, {}};
    if (const int error = StartExecuter(*program, *command))
        return RunFailure{RunFailure::Step::Program, error, {}};
    return std::nullopt;
}

std::string RunFailureMessage(std::string_view executerPath, const RunFailure& failure) {
    const std::string running = "Error when running '" + std::string(executerPath) + "'";
    switch (failure.step) {
    case RunFailure::Step::Folder:
        return running + " in " + failure.folder + ErrorCodeText(failure.error);
    case RunFailure::Step::Parameters:
        return running + ": its parameters leave a quote open";
    case RunFailure::Step::Program:
        break;
    }
    return running + ErrorCodeText(failure.error);
}

} // namespace cartolux
