#pragma once

#include "edit/CopierHeaderTools.h"

#include <optional>
#include <string>

namespace cartolux {

class BackgroundWait;
class Prompter;

enum class CopierHeaderChange { Strip, Add };

// File > "Save without copier header..." and "Save with copier header...": asks where to save
// the listed file `name` of `folder` without or with a copier header, starting from NAME.sfc or
// NAME.smc beside it, and writes a new file there; a refusal or failure is told in a message,
// and so is NSRT data that went with the copier header. The files are read and written through
// `wait`. The file written, or nothing.
std::optional<std::string> SaveWithCopierHeaderChange(Prompter& prompter, BackgroundWait& wait,
                                                      const std::string& folder,
                                                      const std::string& name,
                                                      CopierHeaderChange change);

// The same for a file written into `outputFolder` under the name it is given beside the input,
// without asking: what was written, refused or failed.
CopierToolResult SaveWithCopierHeaderChangeInto(const std::string& input,
                                                const std::string& outputFolder,
                                                CopierHeaderChange change);

} // namespace cartolux
