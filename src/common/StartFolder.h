#pragma once

#include <string>

namespace cartolux {

// The folder start-up opens for a stored one: the folder itself when it exists, else its nearest
// existing parent, else the home folder. A folder gone since the last run opens without a fuss.
std::string StartFolderFor(const std::string& storedFolder, const std::string& home);

} // namespace cartolux
