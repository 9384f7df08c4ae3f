#include "launch/RunRom.h"

#include "common/ErrorText.h"
#include "launch/ExecuterCommand.h"
#include "launch/ExecuterDirectory.h"
#include "launch/ExecuterProgram.h"
#include "launch/StartExecuter.h"

#include <cerrno>
#include <unistd.h>

namespace cartolux {

namespace {

std::optional<RunFailure> Start(const std::string& program, const RunRequest& request,
                                const std::string& rom, std::function<void()> ended) {
    // Used unchecked below: RunRom has already refused a path and parameters that give no command.
    const std::optional<ExecuterCommand> command =
        ExecuterCommandFor(request.executerPath, request.parameters, rom);
    if (const int error = StartExecuter(program, *command, std::move(ended)))
        return RunFailure{RunFailure::Step::Program, error, {}};
    return std::nullopt;
}

} // namespace

std::optional<RunFailure> RunRom(const RunRequest& request, const RunCopyStep& step) {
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
    if (!ExecuterCommandFor(request.executerPath, request.parameters, *request.romPath))
        return RunFailure{RunFailure::Step::Parameters, 0, {}};
    if (!request.patch)
        return Start(*program, request, *request.romPath, {});
    const std::function<RunCopyWriting()> write = [rom = *request.romPath, patch = *request.patch] {
        RunCopyWriting written;
        written.copy = MakePatchedRunCopy(rom, patch, written.problem);
        return written;
    };
    const std::optional<RunCopyWriting> written = step ? step(write) : write();
    if (!written)
        return std::nullopt;
    const PatchFileResult& problem = written->problem;
    using RomRefusal = PatchFileResult::RomRefusal;
    if (!written->copy && problem.romRefusal == RomRefusal::AlreadyTarget)
        return Start(*program, request, *request.romPath, {});
    if (!written->copy)
        return RunFailure{problem.romRefusal == RomRefusal::OtherRom
                              ? RunFailure::Step::OtherRomsPatch
                              : RunFailure::Step::Patch,
                          0,
                          {},
                          problem.message};
    // Held until the executer ends; one that never starts lets go of it at once.
    return Start(*program, request, written->copy->rom,
                 [copy = written->copy]() mutable { copy.reset(); });
}

std::string RunFailureMessage(std::string_view executerPath, const RunFailure& failure) {
    const std::string running = "Error when running '" + std::string(executerPath) + "'";
    switch (failure.step) {
    case RunFailure::Step::Folder:
        return running + " in " + failure.folder + ErrorCodeText(failure.error);
    case RunFailure::Step::Parameters:
        return running + ": its parameters leave a quote open";
    case RunFailure::Step::Patch:
    case RunFailure::Step::OtherRomsPatch:
        return running + " with the patch beside the ROM: " + failure.reason;
    case RunFailure::Step::Program:
        break;
    }
    return running + ErrorCodeText(failure.error);
}

std::string RunWithoutPatchQuestion(const RunFailure& failure) {
    return "The patch beside the ROM is for another ROM:\n" + failure.reason +
           "\n\nRun the ROM without the patch?";
}

} // namespace cartolux
