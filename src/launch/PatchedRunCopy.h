#pragma once

#include "patch/PatchFiles.h"

#include <optional>
#include <string>

namespace cartolux {

// A patched copy of a ROM for one run of the executer: the ROM's name in a folder of its own
// that only this user may enter, under the system's temporary folder, never beside the ROM.
struct PatchedRunCopy {
    std::string folder;
    std::string rom;
    std::string said; // what the patch's checks said
};

// Applies the patch to the ROM into a new copy; nothing, with the refusal or failure in
// `problem` (its message names the file), when the patch is refused or the copy cannot be
// written (then nothing is left behind).
[[nodiscard]] std::optional<PatchedRunCopy>
MakePatchedRunCopy(const std::string& rom, const std::string& patch, PatchFileResult& problem);

// Removes the copy and its folder.
void RemovePatchedRunCopy(const PatchedRunCopy& copy);

} // namespace cartolux
