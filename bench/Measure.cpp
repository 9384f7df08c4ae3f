/*
 * Gathers timings in milliseconds and reads the machine facts printed beside them. A Samples gets
 * one number per run, from the wall clock or the process's CPU clock, and boils them down to a
 * median, so one slow run sways the figure little. The rest comes from Linux's /proc and the local
 * date.
 */
#include "Measure.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace cartolux::bench {

void Samples::time(const std::function<void()>& call) {
    ms_.push_back(TimeMs(call));
}

void Samples::cpuTime(const std::function<void()>& call) {
    // Counts only this process's own work: time spent asleep or in a child process adds nothing.
    const auto now = [] {
        timespec time{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) * 1000 + static_cast<double>(time.tv_nsec) / 1e6;
    };
    const double start = now();
    call();
    ms_.push_back(now() - start);
}

double Samples::median() const {
    if (ms_.empty())
        return 0;
    std::vector<double> sorted = ms_;
    std::ranges::sort(sorted);
    // Samples 4, 1, 10, 3 sort to 1, 3, 4, 10 and give (3 + 4) / 2 = 3.5; three samples give the
    // one at index 1.
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double TimeMs(const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

std::string CpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.starts_with("model name"))
            return line.substr(line.find(':') + 2);
    }
    return "unknown CPU";
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    return date;
}

} // namespace cartolux::bench
