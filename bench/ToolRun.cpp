/*
 * Starts programs as child processes for the benches, times them and reads their memory and thread
 * counts from /proc. RunTool forks, execs and reaps within one call, and when watching polls
 * PeakMbOf and ThreadsOf between non-blocking waits. StartQuietly and WaitFor split that in two:
 * the pid from the first goes to the second, which reaps the child.
 */
#include "ToolRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace cartolux::bench {

namespace {

// The comparison runs through the '=', so "HOME=/x" replaces "HOME=/root" but leaves "HOMEPAGE=y"
// alone. `other` must contain a '='.
bool SetsTheSame(const char* setting, const std::string& other) {
    const std::size_t name = other.find('=');
    return std::strncmp(setting, other.c_str(), name + 1) == 0;
}

// The process's name in the system's status lines.
std::string NameOf(const std::string& process) {
    std::ifstream name("/proc/" + process + "/comm");
    std::string line;
    std::getline(name, line);
    return line;
}

} // namespace

double PeakMbOf(pid_t pid) {
    const std::string process = std::to_string(pid);
    // Between fork and exec the child still bears the bench's name, and its figures would be the
    // bench's own. A program named like the bench would therefore always give 0.
    if (NameOf(process) == NameOf("self"))
        return 0;
    std::ifstream status("/proc/" + process + "/status");
    // The value is in kB: "VmHWM:   20480 kB" gives 20480 / 1024 = 20. An ended process has no
    // such line, hence the 0 below.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Counted from the process's task folder, which takes no lock of its memory as its status would.
int ThreadsOf(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(tasks.c_str()), ::closedir);
    int threads = 0;
    // A folder that cannot be opened, as when the process is gone, skips the loop and gives 0.
    while (folder) {
        const dirent* entry = ::readdir(folder.get());
        if (!entry)
            break;
        threads += entry->d_name[0] != '.';
    }
    return threads;
}

ToolRun RunTool(const std::vector<std::string>& arguments, const std::vector<std::string>& settings,
                Peak peak, const std::string& out) {
    // Made before the fork: the child only opens, duplicates and starts.
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, which must outlive the exec.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> environment;
    // Inherited settings that a caller's setting replaces are left out, so that no name appears
    // twice with the old value first.
    for (char** setting = environ; *setting; ++setting) {
        bool replaced = false;
        for (const std::string& mine : settings)
            replaced = replaced || SetsTheSame(*setting, mine);
        if (!replaced)
            environment.push_back(*setting);
    }
    for (const std::string& mine : settings)
        environment.push_back(const_cast<char*>(mine.c_str()));
    environment.push_back(nullptr);

    ToolRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The descriptor closes itself at exec; its duplicate on standard output stays open. Any
        // failure here ends in status 127, so `ok` stays false, and _exit leaves the bench's
        // copied stdio buffers unflushed.
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0 && ::dup2(fd, STDOUT_FILENO) >= 0)
            ::execvpe(argv[0], argv.data(), environment.data());
        ::_exit(127);
    }
    if (pid < 0)
        return run;
    int status = 0;
    if (peak == Peak::Unwatched) {
        ::waitpid(pid, &status, 0);
    } else {
        // Zero means still running. The kernel's figure is itself a high-water mark, so only
        // growth after the last look is missed.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            const double peakMb = PeakMbOf(pid);
            run.peakMb = std::max(run.peakMb, peakMb);
            // Without a peak the child may still be the bench's copy, whose threads must not
            // count.
            if (peakMb > 0)
                run.threads = std::max(run.threads, ThreadsOf(pid));
            ::usleep(1000);
        }
    }
    run.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

pid_t StartQuietly(const std::vector<std::string>& arguments, bool silent) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (silent)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitFor(pid_t process) {
    int ended = 0;
    // A failed start's -1 must stop here: waitpid would take it as any child.
    if (process <= 0 || ::waitpid(process, &ended, 0) != process || !WIFEXITED(ended))
        return -1;
    return WEXITSTATUS(ended);
}

int LinesStartingWith(const std::string& command, std::string_view prefix) {
    FILE* output = ::popen(command.c_str(), "r");
    if (!output)
        return -1;
    int count = 0;
    char line[512];
    while (std::fgets(line, sizeof line, output))
        count += std::string_view(line).starts_with(prefix) ? 1 : 0;
    ::pclose(output);
    return count;
}

} // namespace cartolux::bench
