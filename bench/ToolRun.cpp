#include "ToolRun.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace cartolux::bench {

pid_t StartQuietly(const std::vector<std::string>& arguments, const QuietStart& how) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> extra = how.extraEnv;
    std::vector<char*> envp;
    for (std::string& entry : extra)
        envp.push_back(entry.data());
    for (char** entry = environ; *entry; ++entry)
        envp.push_back(*entry);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (how.silent)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitFor(pid_t process, double* peakMb) {
    int ended = 0;
    rusage usage{};
    if (process <= 0 || ::wait4(process, &ended, 0, &usage) != process)
        return -1;
    if (peakMb)
        *peakMb = std::max(*peakMb, static_cast<double>(usage.ru_maxrss) / 1024.0);
    return WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
}

bool RunQuietly(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv,
                double* peakMb) {
    return WaitFor(StartQuietly(arguments, {extraEnv, false}), peakMb) == 0;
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
