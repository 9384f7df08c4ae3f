#pragma once

#include "patch/PatchFiles.h"

#include <memory>
#include <string>

namespace cartolux {

// A patched copy of a ROM for one run of the executer: the ROM's name in a folder of its own
// that only this user may enter, under the system's temporary folder, never beside the ROM.
struct PatchedRunCopy {
    std::string folder;
    std::string rom;
};

// The copy, removed with its folder once its last holder lets go: the executer's end, or a run
// that never started it, whichever thread that is on.
using HeldRunCopy = std::shared_ptr<const PatchedRunCopy>;

// Applies the patch to the ROM into a new copy; none, with the refusal or failure in `problem`
// (its message names the file), when the patch is refused or the copy cannot be written (then
// nothing is left behind).
[[nodiscard]] HeldRunCopy MakePatchedRunCopy(const std::string& rom, const std::string& patch,
                                             PatchFileResult& problem);

} // namespace cartolux
