// How the main window's ROM list and the file listing scale to a folder of thousands of ROMs,
// against the least that reading their headers costs, measured in the same run.
#include "Floor.h"
#include "Measure.h"
#include "RomFolder.h"
#include "SilentPrompter.h"
#include "WindowLoad.h"
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "common/HeapPolicy.h"
#include "common/UsableCpus.h"
#include "listing/ListingFile.h"
#include "listing/ListingWriter.h"
#include "shell/FolderTree.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using cartolux::bench::Samples;

constexpr int kSmallFolder = 1000;
constexpr int kLargeFolder = 10000;
constexpr int kDefaultRuns = 7;

// Both of these are multiples of the floor's time for the large folder, not milliseconds, so they
// depend less on the speed of the machine.
constexpr double kLoadTarget = 3.0;
constexpr double kListingTarget = 2.0;
constexpr double kStepTolerance = 1.25; // on the floor's own rise in cost per file
constexpr double kMemoryTargetMb = 150;

// One folder size's results. The three times come first and in this order because MeasureFolder
// fills them by position.
struct Figures {
    double floorMs = 0;
    double loadMs = 0;
    double listingMs = 0;
    bool complete = false; // every file read, listed and written without a message
    double peakMb = 0;     // after the loads
};

std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Makes a folder of `files` ROMs, opens a main window on it and times floor, load and listing. The
// window lives only for this call, so each folder size starts with a new one.
Figures MeasureFolder(const QDir& base, int files, int runs) {
    const QString folder = base.filePath(QStringLiteral("roms-%1").arg(files));
    base.mkpath(folder);
    const std::vector<cartolux::bench::BenchRom> roms =
        cartolux::bench::MakeRomFolder(PathBytes(folder), files);
    const std::string listingPath = PathBytes(base.filePath(QStringLiteral("listing.txt")));

    cartolux::bench::SilentPrompter prompter;
    cartolux::MainWindow window(prompter);
    window.show();
    auto* tree = window.findChild<cartolux::FolderTree*>(QStringLiteral("Dir1"));
    auto* list = window.findChild<cartolux::RomListView*>(QStringLiteral("ListView1"));
    // Reads the folder and loads it once, which also brings every file into the page cache.
    tree->setPath(PathBytes(folder));
    // The first load must have ended before the items are taken below and before the clock starts,
    // or the first run would include part of it.
    cartolux::bench::WaitForLoad(window);
    // Put together once, outside the timed part: the listing's time covers making the text and
    // writing the file, not gathering its input.
    const cartolux::ListingFolder listed{window.RomFolder(), window.File1().items(), tree->path()};

    Samples floor, load, listing;
    // `read` is overwritten by each run and so is compared with the number of files; `written`
    // adds up over the runs and is compared with their number.
    int read = 0;
    int written = 0;
    // The three are timed in turn within each run, so a change in the machine's speed falls on the
    // floor as well as on what is divided by it.
    for (int run = 0; run < runs; ++run) {
        floor.time([&] { read = cartolux::bench::ReadHeadersAlone(window.RomFolder(), roms); });
        // What the load leaves to the event loop, the views' layout, is waited for too.
        load.time([&] {
            window.LoadRomList();
            cartolux::bench::WaitForLoad(window);
        });
        listing.time([&] {
            cartolux::ListingFailure failure;
            const std::optional<std::string> text = cartolux::ListingText({}, listed, failure);
            // Adds 1 only when the text was made and the file written; a failure of either leaves
            // `written` short of `runs`, and the report then carries its note.
            written += text && cartolux::WriteListingFile(listingPath, *text,
                                                          cartolux::OtherTarget::Refuse) == 0;
        });
    }
    Figures figures{floor.median(), load.median(), listing.median()};
    // Guards against a good time for work not done: a load that skipped half the rows would be
    // fast, and its row count shows it here.
    figures.complete = read == files && list->rows()->rowCount() == files && written == runs &&
                       prompter.messages == 0;
    figures.peakMb = cartolux::bench::PeakResidentMb();
    return figures;
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// 30 ms for 1,000 files is 30 us a file.
double PerFileUs(double ms, int files) {
    return ms * 1000 / files;
}

// `small` and `large` must be times of the two folder sizes in that order, as each is divided by
// its own constant. With 30 ms and 360 ms the row shows 30 us, 36 us and 1.20; 1.00 would mean a
// cost per file that does not grow.
void PrintTimes(const char* what, double small, double large) {
    const double smallUs = PerFileUs(small, kSmallFolder);
    const double largeUs = PerFileUs(large, kLargeFolder);
    std::printf("  %-32s%8.1f ms%7.2f us%9.1f ms%7.2f us%10.2f\n", what, small, smallUs, large,
                largeUs, largeUs / smallUs);
}

// `small` comes as text so that a row without a figure for the small folder can leave its column
// empty.
void PrintFigure(const char* what, double large, const std::string& small,
                 const std::string& target, bool met) {
    std::printf("  %-32s%13.2f%14s   %-10s %s\n", what, large, small.c_str(), target.c_str(),
                Verdict(met));
}

std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string AtMost(double value) {
    return "<= " + Fixed(value);
}

// The same ratio as the last column of PrintTimes, needed as a number to be judged against a
// target.
double StepOf(double small, double large) {
    return PerFileUs(large, kLargeFolder) / PerFileUs(small, kSmallFolder);
}

void PrintReport(const Figures& s, const Figures& l, int runs) {
    std::printf("%u CPUs (%s), %s; median of %d runs, page cache warm\n\n", cartolux::UsableCpus(),
                cartolux::bench::CpuModel().c_str(), cartolux::bench::Today().c_str(), runs);
    // The widths follow PrintTimes: 21 covers a time of 11 characters and a cost per file of 10,
    // and 22 covers 12 and 10. Change them together.
    std::printf("  %-32s%21s%22s%10s\n", "", "1,000 files", "10,000 files", "per file");
    std::printf("  %-32s%11s%10s%12s%10s%10s\n", "", "time", "per file", "time", "per file",
                "10k / 1k");
    PrintTimes("floor: open, read, stat, close", s.floorMs, l.floorMs);
    PrintTimes("LoadRomList, offscreen window", s.loadMs, l.loadMs);
    PrintTimes("listing: ListingText + file", s.listingMs, l.listingMs);

    std::printf("\n  %-32s%13s%14s   %s\n", "", "10,000 files", "1,000 files", "target");
    // Only the large folder is judged; the small one's ratio is shown beside it for comparison.
    const double load = l.loadMs / l.floorMs;
    const double listing = l.listingMs / l.floorMs;
    // The verdict uses the unrounded ratio, so 3.004 prints as 3.00 and is still MISSED.
    PrintFigure("load / floor", load, Fixed(s.loadMs / s.floorMs), AtMost(kLoadTarget),
                load <= kLoadTarget);
    PrintFigure("listing / floor", listing, Fixed(s.listingMs / s.floorMs), AtMost(kListingTarget),
                listing <= kListingTarget);
    // The file system's own cost per file grows with the folder; flat means the program adds
    // no step of its own to it.
    const double floorStep = StepOf(s.floorMs, l.floorMs);
    // A floor that gets cheaper per file does not tighten the target: a step of 0.90 counts as
    // 1.00 and allows 1.25, while a step of 1.20 allows 1.50.
    const double stepTarget = std::max(1.0, floorStep) * kStepTolerance;
    const double loadStep = StepOf(s.loadMs, l.loadMs);
    const double listingStep = StepOf(s.listingMs, l.listingMs);
    PrintFigure("load, per file 10k / 1k", loadStep, "", AtMost(stepTarget),
                loadStep <= stepTarget);
    PrintFigure("listing, per file 10k / 1k", listingStep, "", AtMost(stepTarget),
                listingStep <= stepTarget);
    // Unlike the ratios, this must stay below its target; reaching it exactly is a miss.
    std::printf("  %-32s%10.1f MB%14s   < %.0f MB   %s\n", "peak resident memory", l.peakMb, "",
                kMemoryTargetMb, Verdict(l.peakMb < kMemoryTargetMb));
    std::printf("\nThe per-file target is the floor's own rise (%.2f) times %.2f; the peak is the\n"
                "whole process's, after the loads of 10,000 rows.\n",
                floorStep, kStepTolerance);
    if (!s.complete || !l.complete)
        std::printf("\nNOTE: some files were not read, listed or written; the figures are off\n");
}

} // namespace

int main(int argc, char* argv[]) {
    // As the program starts.
    cartolux::ReturnLargeBlocksToTheSystem();
    // Only when nothing is set, so the benchmark can be run on a real display by setting the
    // variable. It must come before QApplication, which reads it as it starts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    // The settings and the ROM folders live in a temporary folder, never the user's.
    QTemporaryDir home;
    // Both are set before MeasureFolder builds the first window, so that settings looked up
    // through them are found in the temporary folder.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const QDir base(home.path());

    // The small folder goes first because the peak is the whole process's and never falls: after
    // the large one, the small one's figure would only repeat it.
    const Figures small = MeasureFolder(base, kSmallFolder, runs);
    const Figures large = MeasureFolder(base, kLargeFolder, runs);
    // Missed targets and incomplete runs are told in the report alone; the exit code stays 0.
    PrintReport(small, large, runs);
    return 0;
}
