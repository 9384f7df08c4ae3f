// The window and the tools on a large collection, each figure a ratio against a baseline
// measured in the same run: a folder of 100,000 ROM files of real sizes (sparse, so the disk
// holds only their header blocks), mixed layouts and codes, names unrelated to the titles.
//
//   cartolux-window-bench [FILES [RUNS]]      (100,000 files and 3 runs by default)
//   cartolux-window-bench --verify [RUNS]     (the verification's row alone, in seconds)
//
// The window is measured in a process of its own, so its peak memory is the window's alone.
#include "Floor.h"
#include "Measure.h"
#include "RomFolder.h"
#include "SilentPrompter.h"
#include "ToolRun.h"
#include "WindowLoad.h"
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "common/HeapPolicy.h"
#include "common/UsableCpus.h"
#include "shell/FolderTree.h"
#include "shell/MainWindow.h"
#include "widgets/QtText.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using cartolux::bench::Samples;

constexpr int kDefaultFiles = 100000;
constexpr int kDefaultRuns = 3;
// Files of 1.7 MiB on average, verified in full on the first run.
constexpr int kVerifyFiles = 589;
constexpr int kNamePosition = 2; // the "Name" header, counted from 1

constexpr double kStartTarget = 2.0;
constexpr double kSortedRefreshTarget = 1.3;
constexpr double kSortTarget = 0.35;
constexpr double kMemoryTargetMb = 150;
constexpr double kListingTarget = 1.3;
constexpr int kWarmThreads = 4;
constexpr double kCachedVerifyTarget = 0.02;

using cartolux::PathBytes;
using cartolux::bench::ThreadsOf;
using cartolux::bench::TimeMs;

// What the window's own process measures and prints on one line.
struct WindowFigures {
    double startMs = 0;
    double unsortedMs = 0;
    double sortedMs = 0;
    double sortMs = 0;
    double peakMb = 0;
    int rows = 0;
    int messages = 0;
};

void Refresh(cartolux::MainWindow& window) {
    window.menuAction(&cartolux::MainWindow::Refresh)->trigger();
    cartolux::bench::WaitForLoad(window);
}

// Back to the folder's order, which no click gives: the proxy of the details view, unsorted.
void Unsort(cartolux::MainWindow& window) {
    auto* details = window.findChild<QTreeView*>(QStringLiteral("ListView1Details"));
    qobject_cast<QSortFilterProxyModel*>(details->model())->sort(-1);
    QApplication::processEvents();
}

// From choosing the folder to its rows shown; then, in turn, View > Refresh with the list
// unsorted, a click on "Name" (each click flips the order, so each is a whole sort), and View >
// Refresh with the list sorted by Name, so a slow moment of the machine weighs on both alike.
WindowFigures MeasureWindow(const QString& folder, int runs) {
    WindowFigures figures;
    cartolux::bench::SilentPrompter prompter;
    cartolux::MainWindow window(prompter);
    window.show();
    QApplication::processEvents();
    figures.startMs = TimeMs([&] {
        window.findChild<cartolux::FolderTree*>(QStringLiteral("Dir1"))->setPath(PathBytes(folder));
        cartolux::bench::WaitForLoad(window);
    });
    Samples unsorted, sorted, sort;
    for (int run = 0; run < runs; ++run) {
        unsorted.time([&] { Refresh(window); });
        sort.time([&] {
            window.ListView1_ColumnClick(kNamePosition);
            QApplication::processEvents();
        });
        sorted.time([&] { Refresh(window); });
        Unsort(window);
    }
    figures.unsortedMs = unsorted.median();
    figures.sortedMs = sorted.median();
    figures.sortMs = sort.median();
    figures.peakMb = cartolux::bench::PeakResidentMb();
    figures.rows =
        window.findChild<cartolux::RomListView*>(QStringLiteral("ListView1"))->rows()->rowCount();
    figures.messages = prompter.messages;
    return figures;
}

std::optional<WindowFigures> WindowInItsOwnProcess(const QString& folder, int runs) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--window"), folder, QString::number(runs)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return std::nullopt;
    std::istringstream line(child.readAllStandardOutput().toStdString());
    WindowFigures f;
    line >> f.startMs >> f.unsortedMs >> f.sortedMs >> f.sortMs >> f.peakMb >> f.rows >> f.messages;
    return line ? std::optional(f) : std::nullopt;
}

// A program's run: its wall time, the most threads it had at once, its system time.
struct ToolRun {
    double ms = 0;
    int threads = 0;
    double systemS = 0;
    double peakMb = 0; // when its threads are counted
    bool ok = false;
};

// Whether a run's threads are counted: looking every millisecond tells its end up to a
// millisecond late, which a run of a few milliseconds cannot afford.
enum class Threads { Counted, Uncounted };

// Runs the program, its output thrown away, looking at its thread count every millisecond while
// it runs, or else waiting for its end. Spawned, not forked: copying this process's page tables
// would count as the program's time.
ToolRun RunTool(const std::vector<std::string>& arguments, Threads threads = Threads::Counted) {
    ToolRun run;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (threads == Threads::Uncounted) {
        ::wait4(pid, &status, 0, &usage);
    } else {
        while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
            run.threads = std::max(run.threads, ThreadsOf(pid));
            run.peakMb = std::max(run.peakMb, cartolux::bench::PeakMbOf(pid));
            ::usleep(1000);
        }
    }
    run.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    run.systemS = static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

struct ToolFigures {
    double floorMs = 0;
    double listingMs = 0;
    int listingThreads = 0;
    double listingSystemS = 0;
    double listingPeakMb = 0;
    double firstVerifyMs = 0;
    double cachedVerifyMs = 0;
    bool ok = true;
};

// The floor and the listing tool in turn, so a slow moment of the machine weighs on both.
void MeasureListing(const QDir& base, const QString& folder,
                    const std::vector<cartolux::bench::BenchRom>& roms, int runs,
                    ToolFigures& figures) {
    const std::string romFolder = PathBytes(folder) + "/";
    const std::string out = PathBytes(base.filePath(QStringLiteral("listing.txt")));
    // Once untimed: the listing reads pages of each file the floor never asks for.
    figures.ok = RunTool({CARTOLUX_LISTING, "-o", out, PathBytes(folder)}).ok && figures.ok;
    Samples floor, listing, system;
    for (int run = 0; run < runs; ++run) {
        floor.time([&] {
            figures.ok = cartolux::bench::ReadHeadersAlone(romFolder, roms) ==
                             static_cast<int>(roms.size()) &&
                         figures.ok;
        });
        const ToolRun tool = RunTool({CARTOLUX_LISTING, "-o", out, PathBytes(folder)});
        figures.ok = tool.ok && figures.ok;
        figures.listingThreads = std::max(figures.listingThreads, tool.threads);
        figures.listingPeakMb = std::max(figures.listingPeakMb, tool.peakMb);
        listing.add(tool.ms);
        system.add(tool.systemS);
    }
    figures.floorMs = floor.median();
    figures.listingMs = listing.median();
    figures.listingSystemS = system.median();
}

void MeasureVerify(const QDir& base, int runs, ToolFigures& figures) {
    const QString folder = base.filePath(QStringLiteral("verify"));
    base.mkpath(folder);
    cartolux::bench::MakeRomFolder(PathBytes(folder), kVerifyFiles);
    // XDG_CACHE_HOME is the temporary folder's, set in main().
    const std::string cacheFile =
        PathBytes(base.filePath(QStringLiteral("cache"))) + "/cartolux/verify.sqlite";
    const std::vector<std::string> verify = {CARTOLUX_ROM_TOOL, "verify", "--quiet",
                                             "--format",        "json",   PathBytes(folder)};
    Samples first, cached;
    for (int run = 0; run < runs; ++run) {
        std::remove(cacheFile.c_str());
        const ToolRun read = RunTool(verify, Threads::Uncounted);
        const ToolRun known = RunTool(verify, Threads::Uncounted);
        figures.ok = read.ok && known.ok && figures.ok;
        first.add(read.ms);
        cached.add(known.ms);
    }
    figures.firstVerifyMs = first.median();
    figures.cachedVerifyMs = cached.median();
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

void PrintVerifyRatio(const ToolFigures& t) {
    const double verify = t.cachedVerifyMs / t.firstVerifyMs;
    std::printf("  %-44s%9.2f %%   %-22s %s\n", "cartolux-rom verify cached / first", verify * 100,
                "< 2 %", Verdict(verify < kCachedVerifyTarget));
}

void PrintRatio(const char* what, double ratio, const char* target, bool met) {
    std::printf("  %-44s%10.2f   %-22s %s\n", what, ratio, target, Verdict(met));
}

void PrintReport(int files, int runs, const WindowFigures& w, const ToolFigures& t) {
    std::printf("%u CPUs (%s), %s; %d files, median of %d runs, page cache warm\n\n",
                cartolux::UsableCpus(), cartolux::bench::CpuModel().c_str(),
                cartolux::bench::Today().c_str(), files, runs);
    std::printf("  floor: open, read, stat, close in turn      %8.0f ms\n", t.floorMs);
    std::printf("  window: folder chosen to rows shown         %8.0f ms\n", w.startMs);
    std::printf("  View > Refresh, unsorted                    %8.0f ms\n", w.unsortedMs);
    std::printf("  View > Refresh, sorted by Name              %8.0f ms\n", w.sortedMs);
    std::printf("  sort by Name                                %8.0f ms\n", w.sortMs);
    std::printf(
        "  cartolux-listing                            %8.0f ms  (%.2f s system, peak %.0f MB)\n",
        t.listingMs, t.listingSystemS, t.listingPeakMb);
    std::printf("  cartolux-rom verify, first / from the cache %8.0f ms / %.0f ms (%d files)\n\n",
                t.firstVerifyMs, t.cachedVerifyMs, kVerifyFiles);
    std::printf("  %-44s%10s   %-22s\n", "", "now", "target");
    const double start = w.startMs / t.floorMs;
    const double refresh = w.sortedMs / w.unsortedMs;
    const double sort = w.sortMs / t.floorMs;
    const double listing = t.listingMs / t.floorMs;
    PrintRatio("start / floor", start, "<= 2.00", start <= kStartTarget);
    PrintRatio("F5 sorted by Name / F5 unsorted", refresh, "<= 1.30",
               refresh <= kSortedRefreshTarget);
    PrintRatio("sort by Name / floor", sort, "<= 0.35", sort <= kSortTarget);
    std::printf("  %-44s%7.0f MB   %-22s %s\n", "peak memory of the window (VmHWM)", w.peakMb,
                "<= 150 MB", Verdict(w.peakMb <= kMemoryTargetMb));
    std::printf("  %-44s%10.2f   %-22s %s\n", "cartolux-listing / floor", listing, "<= 1.30",
                Verdict(listing <= kListingTarget));
    std::printf("  %-44s%10d   %-22s %s\n", "  its threads at most", t.listingThreads,
                "4 on a warm disk", Verdict(t.listingThreads <= kWarmThreads + 1));
    PrintVerifyRatio(t);
    std::printf(
        "\nThe listing tool's threads count its main thread too, so 5 means four readers.\n");
    if (!t.ok || w.rows != files || w.messages != 0)
        std::printf("\nNOTE: some files were not read, listed or loaded; the figures are off\n");
}

int WindowMain(int argc, char* argv[]) {
    // As the program starts.
    cartolux::ReturnLargeBlocksToTheSystem();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const WindowFigures f = MeasureWindow(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    std::printf("%f %f %f %f %f %d %d\n", f.startMs, f.unsortedMs, f.sortedMs, f.sortMs, f.peakMb,
                f.rows, f.messages);
    return 0;
}

// The settings and the cache live in the temporary folder, never the user's.
void UseHomeIn(const QTemporaryDir& home) {
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/cache")));
}

int VerifyMain(int runs) {
    const QTemporaryDir home;
    UseHomeIn(home);
    ToolFigures tools;
    MeasureVerify(QDir(home.path()), runs, tools);
    std::printf("%u CPUs (%s), %s; median of %d runs\n\n", cartolux::UsableCpus(),
                cartolux::bench::CpuModel().c_str(), cartolux::bench::Today().c_str(), runs);
    std::printf("  cartolux-rom verify, first / from the cache %8.1f ms / %.1f ms (%d files)\n\n",
                tools.firstVerifyMs, tools.cachedVerifyMs, kVerifyFiles);
    PrintVerifyRatio(tools);
    if (!tools.ok)
        std::printf("\nNOTE: some files were not verified; the figures are off\n");
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 4 && std::string_view(argv[1]) == "--window")
        return WindowMain(argc, argv);
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == "--verify")
        return VerifyMain(argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultRuns);
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultFiles;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultRuns;
    QTemporaryDir home;
    UseHomeIn(home);
    const QDir base(home.path());
    const QString folder = base.filePath(QStringLiteral("roms"));
    base.mkpath(folder);
    std::fprintf(stderr, "Making %d ROM files in %s...\n", files, PathBytes(folder).c_str());
    const std::vector<cartolux::bench::BenchRom> roms =
        cartolux::bench::MakeRomFolder(PathBytes(folder), files);
    // Brings the folder into the page cache, as every figure assumes.
    cartolux::bench::ReadHeadersAlone(PathBytes(folder) + "/", roms);

    ToolFigures tools;
    MeasureListing(base, folder, roms, runs, tools);
    const std::optional<WindowFigures> window = WindowInItsOwnProcess(folder, runs);
    if (!window) {
        std::fprintf(stderr, "cartolux-window-bench: the window's process failed\n");
        return 1;
    }
    MeasureVerify(base, runs, tools);
    PrintReport(files, runs, *window, tools);
    return 0;
}
