/*
 * Starts a program with its output thrown away, and its messages too when silent, then waits for
 * it and compares its exit status with the expected one.
 */
#include "QuietRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace cartolux::bench {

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
    // A failed start is always -1, which WaitFor turns into its own -1.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitFor(pid_t process) {
    int ended = 0;
    // Zero or a negative id would make waitpid wait for other children, so it is turned away
    // first.
    if (process <= 0 || waitpid(process, &ended, 0) != process || !WIFEXITED(ended))
        return -1;
    return WEXITSTATUS(ended);
}

bool RunQuietly(const std::vector<std::string>& arguments, int status) {
    return WaitFor(StartQuietly(arguments)) == status;
}

} // namespace cartolux::bench
