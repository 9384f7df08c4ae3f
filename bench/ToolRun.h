#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace cartolux::bench {

// One run of a program in a process of its own.
struct ToolRun {
    double ms = 0;     // from the start to the end of the process
    double peakMb = 0; // its peak resident memory, when watched
    int threads = 0;   // the most threads it had at once, its main thread among them, when watched
    bool ok = false;   // it ended with status 0
};

// Whether a run's peak memory and threads are watched: looked at every millisecond while it
// runs, which tells its end up to a millisecond late. The system's own count of a child's peak
// takes in the memory of the process it was started from, the bench's, before it became the
// program.
enum class Peak { Watched, Unwatched };

// The threads the process has now, its main thread among them.
int ThreadsOf(pid_t pid);
// The program's peak resident memory so far, in megabytes; 0 while the process is still the
// bench's copy that is about to become it, and once it has ended.
double PeakMbOf(pid_t pid);

// Runs `arguments` (the program first), with `settings` ("NAME=value") set in the environment
// over the bench's own, its standard output written to `out` (/dev/null to drop it).
ToolRun RunTool(const std::vector<std::string>& arguments,
                const std::vector<std::string>& settings = {}, Peak peak = Peak::Unwatched,
                const std::string& out = "/dev/null");

// Starts the program (arguments[0], looked up on PATH) with its standard output thrown away, and
// its standard error too when `silent`: its process, or -1 when it could not start. For a run
// that is stopped from outside; WaitFor waits for it: its exit status, or -1 when it did not
// end by itself.
pid_t StartQuietly(const std::vector<std::string>& arguments, bool silent = false);
int WaitFor(pid_t process);

// How many lines of a shell command's standard output start with `prefix`: a run that found
// nothing would be quick for nothing.
int LinesStartingWith(const std::string& command, std::string_view prefix);

} // namespace cartolux::bench
