#pragma once

#include <functional>
#include <optional>
#include <string>

namespace cartolux {

// A small file of the system's (/proc, /sys) read whole; nothing when it cannot be read. Tests
// put fake control group files behind it.
using SystemFileReading = std::function<std::optional<std::string>(const std::string& path)>;

// The CPUs the process may keep busy: those it may run on (its affinity, as taskset and
// cpusets set it), no more than its control group's CPU quota allows (a container's CPU
// limit, a service's CPUQuota); at least 1. Every pool of threads is sized by it: the
// machine's count of processors says nothing of what the process is given.
[[nodiscard]] unsigned UsableCpus();

// The CPUs the quotas of the process's control groups leave it, rounded up: the lowest quota
// of its group and of every group above it, in cgroup v2 (cpu.max) or v1 (cpu.cfs_quota_us
// over cpu.cfs_period_us). Nothing where no quota is set or none can be read.
[[nodiscard]] std::optional<unsigned> CgroupCpuQuota(const SystemFileReading& read);

} // namespace cartolux
