#pragma once

#include <string>

namespace cartolux {

class Prompter;

enum class CopierHeaderChange { Strip, Add };

// File > "Save without copier header..." and "Save with copier header...": asks where to save
// the listed file `name` of `folder` without or with a copier header, starting from NAME.sfc or
// NAME.smc beside it, and writes a new file there; a refusal or failure is told in a message,
// and so is NSRT data that went with the copier header.
void SaveWithCopierHeaderChange(Prompter& prompter, const std::string& folder,
                                const std::string& name, CopierHeaderChange change);

} // namespace cartolux
