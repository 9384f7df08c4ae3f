#pragma once

#include <string>
#include <string_view>

namespace cartolux {

std::string TrimAtNul(std::string_view text);
std::string TrimTrailingSpaces(std::string_view text);

// Ends the path in "/" unless it already does once trailing spaces are ignored.
void AddTrailingSlash(std::string& path);

} // namespace cartolux
