/*
 * Works out how many processors this process can keep busy: those the scheduler lets it run on,
 * capped by the CPU quota of its control groups. For the quota, one /proc file gives the mount of
 * a hierarchy and another the process's group in it; joined, they name a folder, and a walk from
 * there up to the mount point keeps the lowest quota found. The same walk serves both cgroup
 * versions, as a machine may mount both. A file that cannot be read or parsed counts as no limit,
 * not as an error.
 */
#include "common/UsableCpus.h"

#include "common/WholeFile.h"

#include <algorithm>
#include <charconv>
#include <sched.h>
#include <string_view>
#include <thread>
#include <vector>

namespace cartolux {

namespace {

// Far more than any control file of the system holds.
constexpr std::size_t kLargestSystemFile = 1 << 20;

// The parts are views into `text` and are good only as long as its characters are. Empty parts are
// kept, which GroupOf relies on: "0::/a" split at ':' gives "0", "" and "/a".
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        // For the last part `end` is npos, and the huge length that results is cut by substr to
        // what is left.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Compares whole items, so "cpu,cpuacct" has the word "cpu" while "cpuset" does not.
bool HasWord(std::string_view list, std::string_view word) {
    return std::ranges::count(Split(list, ','), word) > 0;
}

// What is left after the trailing newline and blanks must be a number to its last character. That
// is how "max" becomes no quota; a value too large for long long gives nothing as well.
std::optional<long long> Number(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    long long value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// Mount points are written with blanks and backslashes as octal escapes ("\040").
std::string Unescaped(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is kept as it stands. For "\040" the sum
        // is 0 * 64 + 4 * 8 + 0 = 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
            IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

enum class Version { V1, V2 };

// Where a hierarchy of control groups is mounted, and which of its groups is the mount's root.
struct Mount {
    std::string root;
    std::string point;
};

// The mount of the v2 hierarchy, or of the v1 hierarchy that holds the cpu controller.
std::optional<Mount> MountOf(Version version, const std::string& mountInfo) {
    for (const std::string_view line : Split(mountInfo, '\n')) {
        const std::size_t dash = line.find(" - ");
        if (dash == std::string_view::npos)
            continue;
        // The number of optional fields ahead of the dash varies from line to line, so the file
        // system type and its options are counted from behind the dash, and the root and mount
        // point from the front.
        const std::vector<std::string_view> fields = Split(line.substr(0, dash), ' ');
        const std::vector<std::string_view> kind = Split(line.substr(dash + 3), ' ');
        if (fields.size() < 5 || kind.size() < 3)
            continue;
        // A v1 hierarchy names its controllers among the options behind the dash; v2 is known by
        // its type alone.
        const bool wanted = version == Version::V2 ? kind[0] == "cgroup2"
                                                   : kind[0] == "cgroup" && HasWord(kind[2], "cpu");
        if (wanted)
            return Mount{Unescaped(fields[3]), Unescaped(fields[4])};
    }
    return std::nullopt;
}

// The process's group in that hierarchy, as /proc/self/cgroup names it.
std::optional<std::string> GroupOf(Version version, const std::string& groups) {
    for (const std::string_view line : Split(groups, '\n')) {
        const std::vector<std::string_view> fields = Split(line, ':');
        if (fields.size() < 3)
            continue;
        // The v2 line has the number 0 and an empty list of controllers, as in "0::/user.slice".
        const bool wanted = version == Version::V2 ? fields[0] == "0" && fields[1].empty()
                                                   : HasWord(fields[1], "cpu");
        // Cut from the line and not taken from fields[2], since a group's name may hold a colon
        // itself: in "4:cpu,cpuacct:/a:b" the path starts at 1 + 11 + 2 = 14 and is "/a:b".
        if (wanted)
            return std::string(line.substr(fields[0].size() + fields[1].size() + 2));
    }
    return std::nullopt;
}

std::optional<unsigned> CpusOf(long long quota, long long period) {
    if (quota <= 0 || period <= 0)
        return std::nullopt;
    // Rounded up, so that part of a CPU still counts as one: 150000 over 100000 gives 249999 /
    // 100000 = 2.
    return static_cast<unsigned>(std::max(1LL, (quota + period - 1) / period));
}

// "max 100000" or "QUOTA PERIOD".
std::optional<unsigned> V2Quota(const SystemFileReading& read, const std::string& folder) {
    const std::optional<std::string> text = read(folder + "/cpu.max");
    if (!text)
        return std::nullopt;
    // The file's closing newline stays on the second field, where Number takes it off.
    const std::vector<std::string_view> fields = Split(*text, ' ');
    if (fields.size() != 2)
        return std::nullopt;
    const std::optional<long long> quota = Number(fields[0]);
    const std::optional<long long> period = Number(fields[1]);
    return quota && period ? CpusOf(*quota, *period) : std::nullopt;
}

// A quota of -1 is none.
std::optional<unsigned> V1Quota(const SystemFileReading& read, const std::string& folder) {
    const std::optional<std::string> quota = read(folder + "/cpu.cfs_quota_us");
    const std::optional<std::string> period = read(folder + "/cpu.cfs_period_us");
    if (!quota || !period)
        return std::nullopt;
    const std::optional<long long> quotaUs = Number(*quota);
    const std::optional<long long> periodUs = Number(*period);
    return quotaUs && periodUs ? CpusOf(*quotaUs, *periodUs) : std::nullopt;
}

// A group's limit is the lowest of its own quota and those of the groups above it.
std::optional<unsigned> QuotaInHierarchy(Version version, const SystemFileReading& read,
                                         const std::string& groups, const std::string& mounts) {
    const std::optional<Mount> mount = MountOf(version, mounts);
    const std::optional<std::string> group = GroupOf(version, groups);
    if (!mount || !group)
        return std::nullopt;
    // A group outside the mount's root (another namespace's) cannot be seen from here.
    const std::string root = mount->root == "/" ? std::string() : mount->root;
    // The root must end where a name in the path ends: "/a" covers "/a" and "/a/b" but not "/ab".
    if (!group->starts_with(root) || (group->size() > root.size() && (*group)[root.size()] != '/'))
        return std::nullopt;
    std::string below = group->substr(root.size());
    std::optional<unsigned> lowest;
    // For "/a/b" this reads the folders of "/a/b", "/a" and last the mount point itself, where
    // `below` is empty. The slashes have to go first, or the group "/" would not count as empty.
    for (;;) {
        while (!below.empty() && below.back() == '/')
            below.pop_back();
        const std::string folder = mount->point + below;
        const std::optional<unsigned> quota =
            version == Version::V2 ? V2Quota(read, folder) : V1Quota(read, folder);
        if (quota)
            lowest = std::min(lowest.value_or(*quota), *quota);
        if (below.empty())
            return lowest;
        const std::size_t slash = below.rfind('/');
        below.erase(slash == std::string::npos ? 0 : slash);
    }
}

// The kernel refuses a set smaller than its own mask, hence the large one allocated here. When the
// affinity cannot be had, the machine's count stands in, raised to 1 because hardware_concurrency
// may return 0.
unsigned AffinityCpus() {
    // Sized for machines of more processors than the fixed set holds.
    constexpr int kMostCpus = 8192;
    cpu_set_t* set = CPU_ALLOC(kMostCpus);
    if (!set)
        return std::max(1u, std::thread::hardware_concurrency());
    const std::size_t size = CPU_ALLOC_SIZE(kMostCpus);
    const int count = ::sched_getaffinity(0, size, set) == 0 ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    return count > 0 ? static_cast<unsigned>(count)
                     : std::max(1u, std::thread::hardware_concurrency());
}

// Files in /proc report a size of 0, which passes the limit; the reading goes on to the end of the
// file regardless. The errno is dropped, as callers only ask whether there is a text.
std::optional<std::string> ReadSystemFile(const std::string& path) {
    int error = 0;
    return ReadRegularFile(path, kLargestSystemFile, error);
}

} // namespace

std::optional<unsigned> CgroupCpuQuota(const SystemFileReading& read) {
    const std::optional<std::string> groups = read("/proc/self/cgroup");
    const std::optional<std::string> mounts = read("/proc/self/mountinfo");
    if (!groups || !mounts)
        return std::nullopt;
    const std::optional<unsigned> v2 = QuotaInHierarchy(Version::V2, read, *groups, *mounts);
    const std::optional<unsigned> v1 = QuotaInHierarchy(Version::V1, read, *groups, *mounts);
    if (v1 && v2)
        return std::min(*v1, *v2);
    // At most one of the two is set here.
    return v1 ? v1 : v2;
}

// With an affinity of 8, a quota of 2 gives 2 and a quota of 16 gives 8.
unsigned UsableCpus() {
    const unsigned affinity = AffinityCpus();
    const std::optional<unsigned> quota = CgroupCpuQuota(ReadSystemFile);
    return std::max(1u, quota ? std::min(affinity, *quota) : affinity);
}

} // namespace cartolux
