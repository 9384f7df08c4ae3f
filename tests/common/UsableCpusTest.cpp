// The CPUs the pools are sized by: the affinity taskset gives, and the control group's quota,
// here read from fake cgroup files.
#include "common/UsableCpus.h"

#include "common/ReadSchedule.h"
#include "verify/VerifyFiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <map>
#include <sched.h>
#include <string>

using namespace cartolux;

using Files = std::map<std::string, std::string>;
// The alias Files is what makes this possible: the comma in std::map<std::string, std::string>
// would split it into two macro arguments. The declaration lets the map travel in a Qt Test data
// column.
Q_DECLARE_METATYPE(Files)

namespace {

// Set in the environment of the child that testTasksetLimitsThePools starts. Its presence is how
// the child knows to check and return; without it each child would start another.
constexpr const char* kChildMark = "CARTOLUX_UNDER_TASKSET";

// Reads the fake files; any other path cannot be read.
SystemFileReading FakeSystem(const Files& files) {
    // The map is captured by value, so the reader stays usable after the caller's map is gone.
    return [files](const std::string& path) -> std::optional<std::string> {
        const auto found = files.find(path);
        if (found == files.end())
            return std::nullopt;
        return found->second;
    };
}

// A line of /proc/self/mountinfo. The fourth field is the group shown at the mount's top, the
// fifth the place it is mounted at; the file system type follows the lone dash.
const std::string kV2Mount = "30 23 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";
// Here each controller has a mount of its own. The memory line must be passed over, and the mount
// point of the cpu one holds a comma itself.
const std::string kV1Mounts =
    "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
    "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";
// Built from kV1Mounts, which therefore has to stay defined above it.
const std::string kHybridMounts =
    kV1Mounts + "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

// The first CPU the process may run on now.
int FirstAllowedCpu() {
    // The number need not be 0: a process confined to CPUs 4-7 gets 4. If the call fails the
    // answer is -1, which testAffinityOfTheThread checks for.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            return cpu;
    return -1;
}

// What a process held to one CPU must size its pools by.
void CheckPoolsOfOneCpu() {
    // A failed QCOMPARE returns from this helper alone. The caller goes on, though the failure is
    // recorded.
    QCOMPARE(UsableCpus(), 1u);
    QCOMPARE(ReadLimits{}.firstThreads, std::size_t{1});
    QCOMPARE(DefaultVerifyThreads(), 1u);
}

} // namespace

class UsableCpusTest : public QObject {
    Q_OBJECT

private slots:
    void testCgroupQuota_data();
    void testCgroupQuota();
    void testAffinityOfTheThread();
    void testTasksetLimitsThePools();
};

void UsableCpusTest::testCgroupQuota_data() {
    QTest::addColumn<Files>("files");
    // 0 stands for an empty result, as testCgroupQuota turns one into 0 before comparing.
    QTest::addColumn<int>("cpus"); // 0: no quota

    // The mount point followed by the group's path from /proc/self/cgroup.
    const std::string app = "/sys/fs/cgroup/user.slice/app.scope";
    const Files v2 = {{"/proc/self/cgroup", "0::/user.slice/app.scope\n"},
                      {"/proc/self/mountinfo", kV2Mount}};
    // The base map comes by value, so v2 and v1 stay as they are for the next row. insert keeps a
    // key that is already there, so a row can add files but not replace those of the base.
    const auto with = [](Files files, const Files& more) {
        files.insert(more.begin(), more.end());
        return files;
    };
    QTest::newRow("v2, no quota") << with(v2, {{app + "/cpu.max", "max 100000\n"},
                                               {"/sys/fs/cgroup/cpu.max", "max 100000\n"}})
                                  << 0;
    QTest::newRow("v2, two CPUs") << with(v2, {{app + "/cpu.max", "200000 100000\n"}}) << 2;
    // 150000 / 100000 is 1.5 CPUs, rounded up to 2.
    QTest::newRow("v2, a part of a CPU counts whole")
        << with(v2, {{app + "/cpu.max", "150000 100000\n"}}) << 2;
    // 20000 / 100000 is 0.2, and rounding up keeps the count from falling to 0.
    QTest::newRow("v2, under one CPU is one")
        << with(v2, {{app + "/cpu.max", "20000 100000\n"}}) << 1;
    // The group itself may use 4 CPUs and its parent 3, so the search must go on upwards after the
    // first quota found.
    QTest::newRow("v2, a parent's lower quota holds")
        << with(v2, {{app + "/cpu.max", "400000 100000\n"},
                     {"/sys/fs/cgroup/user.slice/cpu.max", "300000 100000\n"}})
        << 3;
    QTest::newRow("v2, a child's lower quota holds")
        << with(v2, {{app + "/cpu.max", "100000 100000\n"},
                     {"/sys/fs/cgroup/user.slice/cpu.max", "300000 100000\n"}})
        << 1;
    QTest::newRow("v2, text that is no quota")
        << with(v2, {{app + "/cpu.max", "plenty\n"}, {"/sys/fs/cgroup/cpu.max", "12 x\n"}}) << 0;
    QTest::newRow("v2 in a container's own namespace")
        << Files{{"/proc/self/cgroup", "0::/\n"},
                 {"/proc/self/mountinfo", kV2Mount},
                 {"/sys/fs/cgroup/cpu.max", "400000 100000\n"}}
        << 4;
    // The mount shows /docker/abc as its top, so that part is taken off the group's path and
    // cpu.max lies right at the mount point.
    QTest::newRow("v2 mounted at the process's group")
        << Files{{"/proc/self/cgroup", "0::/docker/abc\n"},
                 {"/proc/self/mountinfo",
                  "30 23 0:26 /docker/abc /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n"},
                 {"/sys/fs/cgroup/cpu.max", "300000 100000\n"}}
        << 3;
    // /elsewhere is not below /docker/abc, so the cpu.max at the mount point belongs to another
    // group and its 3 CPUs must not be taken.
    QTest::newRow("v2, the group outside the mount")
        << Files{{"/proc/self/cgroup", "0::/elsewhere\n"},
                 {"/proc/self/mountinfo",
                  "30 23 0:26 /docker/abc /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n"},
                 {"/sys/fs/cgroup/cpu.max", "300000 100000\n"}}
        << 0;
    // mountinfo writes a blank as \040; the path that is opened must hold the blank itself.
    QTest::newRow("v2, a mount point with a blank")
        << Files{{"/proc/self/cgroup", "0::/\n"},
                 {"/proc/self/mountinfo",
                  "30 23 0:26 / /sys/fs/cg\\040x rw - cgroup2 cgroup2 rw\n"},
                 {"/sys/fs/cg x/cpu.max", "200000 100000\n"}}
        << 2;

    const std::string svc = "/sys/fs/cgroup/cpu,cpuacct/system.slice/svc.service";
    // The cpu line is not the first, and the last line names a v2 group for which kV1Mounts has no
    // mount.
    const Files v1 = {{"/proc/self/cgroup", "4:memory:/system.slice/svc.service\n"
                                            "3:cpu,cpuacct:/system.slice/svc.service\n"
                                            "0::/system.slice/svc.service\n"},
                      {"/proc/self/mountinfo", kV1Mounts}};
    QTest::newRow("v1, three CPUs") << with(v1, {{svc + "/cpu.cfs_quota_us", "300000\n"},
                                                 {svc + "/cpu.cfs_period_us", "100000\n"}})
                                    << 3;
    QTest::newRow("v1, no quota") << with(v1, {{svc + "/cpu.cfs_quota_us", "-1\n"},
                                               {svc + "/cpu.cfs_period_us", "100000\n"}})
                                  << 0;
    // Without a period the 300000 cannot be turned into CPUs, so it counts as no quota.
    QTest::newRow("v1, a quota without its period")
        << with(v1, {{svc + "/cpu.cfs_quota_us", "300000\n"}}) << 0;
    // v1 gives 500000 / 100000 = 5 and v2 gives 2.
    QTest::newRow("v1 and v2 side by side, the lower holds")
        << Files{{"/proc/self/cgroup", "3:cpu,cpuacct:/a\n0::/a\n"},
                 {"/proc/self/mountinfo", kHybridMounts},
                 {"/sys/fs/cgroup/cpu,cpuacct/a/cpu.cfs_quota_us", "500000\n"},
                 {"/sys/fs/cgroup/cpu,cpuacct/a/cpu.cfs_period_us", "100000\n"},
                 {"/sys/fs/cgroup/unified/a/cpu.max", "200000 100000\n"}}
        << 2;

    QTest::newRow("no control groups at all") << Files{} << 0;
    // The only mount is an ext4 one. A reader that ignored the type would find /a/cpu.max and
    // answer 1.
    QTest::newRow("no cgroup hierarchy mounted")
        << Files{{"/proc/self/cgroup", "0::/a\n"},
                 {"/proc/self/mountinfo", "22 1 8:1 / / rw - ext4 /dev/vda rw\n"},
                 {"/a/cpu.max", "100000 100000\n"}}
        << 0;
}

void UsableCpusTest::testCgroupQuota() {
    QFETCH(Files, files);
    QFETCH(int, cpus);
    const std::optional<unsigned> quota = CgroupCpuQuota(FakeSystem(files));
    QCOMPARE(quota.value_or(0), static_cast<unsigned>(cpus));
}

// taskset sets the affinity the threads of a process inherit; a thread's own is what it may
// run on, and what the pools it starts are sized by.
void UsableCpusTest::testAffinityOfTheThread() {
    // Kept to be put back below; otherwise the later test would run on one CPU as well.
    cpu_set_t before;
    QCOMPARE(::sched_getaffinity(0, sizeof before, &before), 0);
    const int cpu = FirstAllowedCpu();
    QVERIFY(cpu >= 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    QCOMPARE(::sched_setaffinity(0, sizeof one, &one), 0);
    // A failed check does not leave this method, so the affinity is restored either way.
    CheckPoolsOfOneCpu();
    QCOMPARE(::sched_setaffinity(0, sizeof before, &before), 0);
    // Not an equality, since a control group's quota may hold the count below the affinity.
    QVERIFY(UsableCpus() <= static_cast<unsigned>(CPU_COUNT(&before)));
}

// The same through taskset itself: this test run again under `taskset -c CPU`.
void UsableCpusTest::testTasksetLimitsThePools() {
    if (qEnvironmentVariableIsSet(kChildMark)) {
        CheckPoolsOfOneCpu();
        return;
    }
    const QString taskset = QStandardPaths::findExecutable(QStringLiteral("taskset"));
    if (taskset.isEmpty())
        QSKIP("taskset is not installed");
    QProcess child;
    // setProcessEnvironment replaces the whole environment, so the mark is added to a copy of the
    // current one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildMark), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The CPU must be one this process may use, or taskset fails. The last argument makes the
    // child run this one test function.
    child.start(taskset, {QStringLiteral("-c"), QString::number(FirstAllowedCpu()),
                          QCoreApplication::applicationFilePath(),
                          QStringLiteral("testTasksetLimitsThePools")});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // Qt Test's exit code counts the failed tests, and taskset becomes the program it runs, so 0
    // means that the child's checks held.
    QCOMPARE(child.exitCode(), 0);
}

QTEST_GUILESS_MAIN(UsableCpusTest)
#include "UsableCpusTest.moc"
