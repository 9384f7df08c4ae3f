#pragma once

#include <functional>
#include <vector>

namespace cartolux::bench {

// Wall times of repeated runs of one measurement, taken in turn with the others so a slow
// moment of the machine weighs on all of them alike.
class Samples {
public:
    void time(const std::function<void()>& call);
    // The process's CPU time for the call, all its threads together, in place of wall time.
    void cpuTime(const std::function<void()>& call);
    // In milliseconds; 0 without a sample.
    double median() const;

private:
    std::vector<double> ms_;
};

// The process's peak resident memory so far, in megabytes (VmHWM).
double PeakResidentMb();

} // namespace cartolux::bench
