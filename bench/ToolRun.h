#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace cartolux::bench {

// How a program is started: the variables put before the environment, and whether its
// standard error is thrown away as well as its standard output.
struct QuietStart {
    std::vector<std::string> extraEnv;
    bool silent = false;
};

// Starts the program (arguments[0], looked up on PATH) with its standard output thrown away:
// its process, or -1 when it could not start.
pid_t StartQuietly(const std::vector<std::string>& arguments, const QuietStart& how = {});

// Waits for the process: its exit status, or -1 when it did not end by itself. `peakMb`, when
// given, is raised to the program's peak memory.
int WaitFor(pid_t process, double* peakMb = nullptr);

// Starts the program quietly and waits for it: whether it ended with 0.
bool RunQuietly(const std::vector<std::string>& arguments,
                const std::vector<std::string>& extraEnv = {}, double* peakMb = nullptr);

// How many lines of a shell command's standard output start with `prefix`: a run that found
// nothing would be quick for nothing.
int LinesStartingWith(const std::string& command, std::string_view prefix);

} // namespace cartolux::bench
