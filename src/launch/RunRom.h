#pragma once

#include "launch/PatchedRunCopy.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

// One press of "Run": the executer settings, the selected ROM's full path (none without a
// selection), and where the program stands.
struct RunRequest {
    std::string executerPath;
    std::string parameters;
    std::optional<std::string> romPath;
    std::optional<std::string> patch; // applied to a copy of the ROM that the executer gets
    std::string currentDirectory;
    std::string searchPath;
};

// Why a run started nothing.
struct RunFailure {
    // OtherRomsPatch: the patch beside the ROM is a BPS or UPS of neither this ROM nor its
    // result; the ROM may still be run without it.
    enum class Step { Folder, Program, Parameters, Patch, OtherRomsPatch };
    Step step;
    int error = 0;           // errno of the folder change or the start
    std::string folder;      // the folder that could not be made current
    std::string reason = {}; // why the patch could not be applied
};

// What writing a run's patched copy gave: the copy, or why there is none.
struct RunCopyWriting {
    HeldRunCopy copy;
    PatchFileResult problem;
};

// Runs `write`, which owns all it reads, and gives what it gave: the window runs it off its
// thread. Nothing when the writing was given up.
using RunCopyStep =
    std::function<std::optional<RunCopyWriting>(std::function<RunCopyWriting()> write)>;

// Makes the executer's folder current, then starts the executer with the parameters' words
// and the ROM's path; with a patch, the path of a patched copy, written through `step` (here
// and now without one), that is removed once the executer has ended, or the ROM's own path
// when the ROM is the patch's target already. The program is found before the folder changes,
// so a relative path still names it afterwards. Without a ROM, or when the copy's writing was
// given up, nothing starts and nothing is said; the folder has changed all the same, and stays
// changed whatever happens.
[[nodiscard]] std::optional<RunFailure> RunRom(const RunRequest& request,
                                               const RunCopyStep& step = {});

// "Error when running 'PATH' ...", naming the program as typed and the reason.
[[nodiscard]] std::string RunFailureMessage(std::string_view executerPath,
                                            const RunFailure& failure);

// What to ask after an OtherRomsPatch failure: why the patch does not fit, and whether to run
// the ROM without it.
[[nodiscard]] std::string RunWithoutPatchQuestion(const RunFailure& failure);

} // namespace cartolux
