#include "SlowMount.h"

#include "QuietRun.h"

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace cartolux::bench {

namespace {

constexpr long kFuseMagic = 0x65735546;
constexpr auto kMountWait = std::chrono::seconds(10);

} // namespace

SlowMount::SlowMount(const std::string& backing, const std::string& mountPoint, int delayUs)
    : mountPoint_(mountPoint) {
    std::vector<std::string> arguments{CARTOLUX_SLOWFS, backing, mountPoint,
                                       std::to_string(delayUs)};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&process_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        process_ = -1;
    const auto until = std::chrono::steady_clock::now() + kMountWait;
    while (process_ > 0 && !mounted() && std::chrono::steady_clock::now() < until &&
           waitpid(process_, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

SlowMount::~SlowMount() {
    if (process_ <= 0)
        return;
    (void)RunQuietly({"fusermount3", "-u", mountPoint_});
    const auto until = std::chrono::steady_clock::now() + kMountWait;
    while (waitpid(process_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(process_, SIGKILL);
            waitpid(process_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool SlowMount::mounted() const {
    struct statfs status {};
    return ::statfs(mountPoint_.c_str(), &status) == 0 && status.f_type == kFuseMagic;
}

} // namespace cartolux::bench
