#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cartolux::bench {

// Runs a program with the arguments, its standard output thrown away; whether it ended with 0.
// `peakMb`, when given, is raised to the program's peak memory.
bool RunTool(const std::vector<std::string>& arguments, double* peakMb = nullptr);

// How many lines of a shell command's standard output start with `prefix`: a run that found
// nothing would be quick for nothing.
int LinesStartingWith(const std::string& command, std::string_view prefix);

} // namespace cartolux::bench
