#include "ToolRun.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace cartolux::bench {

bool RunTool(const std::vector<std::string>& arguments, double* peakMb) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    const bool ended = spawned == 0 && ::wait4(pid, &status, 0, &usage) == pid;
    if (peakMb)
        *peakMb = std::max(*peakMb, static_cast<double>(usage.ru_maxrss) / 1024.0);
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
