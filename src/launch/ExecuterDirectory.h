#pragma once

#include <string>
#include <string_view>

namespace cartolux {

// The folder made current before the executer starts: everything before the path's last "/"
// ("/" itself when nothing is left, as for "/zsnes"), or for a bare name the current directory
// less a trailing "/" (the root stays "/"). Case and separators are kept as typed.
std::string ExecuterDirectory(std::string_view executerPath, std::string_view currentDirectory);

} // namespace cartolux
