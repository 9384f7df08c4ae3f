#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace cartolux::bench {

// Starts the program (arguments[0], looked up on PATH) with its standard output thrown away,
// and its standard error too when `silent`: its process, or -1 when it could not start.
pid_t StartQuietly(const std::vector<std::string>& arguments, bool silent = false);

// Waits for the process: its exit status, or -1 when it did not end by itself.
int WaitFor(pid_t process);

// Starts the program quietly and waits for it: true when it ended with `status`.
bool RunQuietly(const std::vector<std::string>& arguments, int status = 0);

} // namespace cartolux::bench
