#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cartolux::bench {

// Wall times of repeated runs of one measurement, taken in turn with the others so a slow
// moment of the machine weighs on all of them alike.
class Samples {
public:
    void time(const std::function<void()>& call);
    // A time measured elsewhere, as a program's run.
    void add(double ms) { ms_.push_back(ms); }
    // The process's CPU time for the call, all its threads together, in place of wall time.
    void cpuTime(const std::function<void()>& call);
    // In milliseconds; 0 without a sample.
    double median() const;

private:
    std::vector<double> ms_;
};

// The wall time of one call, in milliseconds.
double TimeMs(const std::function<void()>& call);

// The process's peak resident memory so far, in megabytes (VmHWM).
double PeakResidentMb();

// What the figures were measured on and when: the processor's model name, today's date.
std::string CpuModel();
std::string Today();

} // namespace cartolux::bench
