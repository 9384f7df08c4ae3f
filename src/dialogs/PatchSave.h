#pragma once

#include <string>

namespace cartolux {

class BackgroundWait;
class Prompter;

// File > "Apply patch...": asks for a patch, then where to save the listed file `name` of
// `folder` with it applied, starting from the patch's name with the ROM's extension beside the
// ROM, and writes a new file there; the message says what was checked, or why nothing was
// written. The files are read and written through `wait`. True when a file was written.
bool ApplyPatchToListedRom(Prompter& prompter, BackgroundWait& wait, const std::string& folder,
                           const std::string& name);

// Tools > "Create patch...": the listed file is the original; asks for the modified file, then
// where to save the patch (BPS, or IPS or UPS by the chosen name's extension), starting from
// the modified file's name with .bps. True when a patch was written.
bool CreatePatchFromListedRom(Prompter& prompter, BackgroundWait& wait, const std::string& folder,
                              const std::string& name);

} // namespace cartolux
