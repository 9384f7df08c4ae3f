#include "launch/StartExecuter.h"

#include "launch/ExecuterCommand.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace cartolux {

namespace {

// Signals this program ignores or handles that the executer must find at their defaults.
constexpr int kDefaultSignals[] = {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGTERM, SIGQUIT};

class SpawnAttributes {
public:
    SpawnAttributes() {
        ::posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : kDefaultSignals)
            sigaddset(&defaults, signal);
        ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                     POSIX_SPAWN_SETSID);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

} // namespace

int StartExecuter(const std::string& program, const ExecuterCommand& command,
                  std::function<void()> ended) {
    // An argument list and no shell: the parameters and the ROM's file name are the user's text
    // and the folder's, and a shell would run whatever ";", "$(...)" or "`...`" they hold. The
    // words stay bytes: a name that is not UTF-8 reaches the executer as it is on disk.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const std::string& argument : command.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const SpawnAttributes attributes;
    pid_t child = 0;
    const int error =
        ::posix_spawn(&child, program.c_str(), nullptr, attributes.get(), argv.data(), environ);
    if (error != 0)
        return error;
    // Not waited for, only reaped once it ends, so it leaves no zombie behind.
    std::thread([child, ended = std::move(ended)] {
        ::waitpid(child, nullptr, 0);
        if (ended)
            ended();
    }).detach();
    return 0;
}

} // namespace cartolux
