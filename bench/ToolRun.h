#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cartolux::bench {

// Runs a program with the arguments, its standard output thrown away; whether it ended with 0.
bool RunTool(const std::vector<std::string>& arguments);

// How many lines of a shell command's standard output start with `prefix`: a run that found
// nothing would be quick for nothing.
int LinesStartingWith(const std::string& command, std::string_view prefix);

} // namespace cartolux::bench
