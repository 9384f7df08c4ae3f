// The ROM list and the listing tool on slow storage: a folder of ROMs behind a passthrough file
// system that answers every call after a delay, against the floor of reading their headers one
// file after another through it, in the same run.
//
//   cartolux-slow-bench [FILES [DELAY_US]]      (2,000 files and 1,000 us by default)
//
// Needs /dev/fuse and the right to mount (root, or fuse3's fusermount3).
#include "Floor.h"
#include "Measure.h"
#include "RomFolder.h"
#include "SilentPrompter.h"
#include "WindowLoad.h"
#include "browser/RomListView.h"
#include "shell/FolderTree.h"
#include "shell/MainWindow.h"
#include "widgets/QtText.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/vfs.h>

namespace {

constexpr int kDefaultFiles = 2000;
constexpr int kDefaultDelayUs = 1000;
constexpr double kTarget = 0.10; // of the sequential floor
constexpr long kFuseMagic = 0x65735546;
constexpr int kMountWaitMs = 10000;

using cartolux::PathBytes;
using cartolux::bench::TimeMs;

bool IsMounted(const QString& folder) {
    struct statfs status {};
    return ::statfs(QFile::encodeName(folder).constData(), &status) == 0 &&
           status.f_type == kFuseMagic;
}

// The slow file system over `backing`, mounted on `mountPoint` while it lives.
class SlowMount {
public:
    SlowMount(const QString& backing, const QString& mountPoint, int delayUs)
        : mountPoint_(mountPoint) {
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QStringLiteral(CARTOLUX_SLOWFS),
                       {backing, mountPoint, QString::number(delayUs)});
        QElapsedTimer waited;
        waited.start();
        while (!IsMounted(mountPoint_) && waited.elapsed() < kMountWaitMs &&
               process_.state() != QProcess::NotRunning)
            QThread::msleep(10);
    }
    ~SlowMount() {
        QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), mountPoint_});
        if (!process_.waitForFinished(kMountWaitMs))
            process_.kill();
    }
    bool mounted() const { return IsMounted(mountPoint_); }

private:
    QString mountPoint_;
    QProcess process_;
};

struct Figures {
    double floorMs = 0;
    double listingMs = 0;
    double windowMs = 0;
    bool complete = false; // every file read, listed and loaded without a message
};

Figures Measure(const QString& mounted, const std::vector<cartolux::bench::BenchRom>& roms,
                const QString& listingOut) {
    Figures figures;
    const std::string romFolder = PathBytes(mounted) + "/";
    int read = 0;
    figures.floorMs = TimeMs([&] { read = cartolux::bench::ReadHeadersAlone(romFolder, roms); });

    int listingExit = -1;
    figures.listingMs = TimeMs([&] {
        listingExit = QProcess::execute(QStringLiteral(CARTOLUX_LISTING),
                                        {QStringLiteral("-o"), listingOut, mounted});
    });

    cartolux::bench::SilentPrompter prompter;
    cartolux::MainWindow window(prompter);
    window.show();
    QApplication::processEvents();
    // From choosing the folder to its figures in the status bar: the folder read, the tree
    // pointed at it, every header read and every row shown.
    figures.windowMs = TimeMs([&] {
        window.findChild<cartolux::FolderTree*>(QStringLiteral("Dir1"))
            ->setPath(QFile::encodeName(mounted).toStdString());
        cartolux::bench::WaitForLoad(window);
    });
    const QString count = QStringLiteral("%1 File(s)").arg(roms.size());
    figures.complete = read == static_cast<int>(roms.size()) && listingExit == 0 &&
                       window.findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text() == count &&
                       prompter.messages == 0;
    return figures;
}

void PrintRow(const char* what, double ms, double floorMs, bool withTarget) {
    const double ratio = ms / floorMs;
    std::printf("  %-40s%10.0f ms%10.3f", what, ms, ratio);
    if (withTarget)
        std::printf("   <= %.2f   %s", kTarget, ratio <= kTarget ? "met" : "MISSED");
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultFiles;
    const int delayUs = argc > 2 ? std::max(0, std::atoi(argv[2])) : kDefaultDelayUs;
    // The settings and the folders live in a temporary folder, never the user's.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const QDir base(home.path());
    base.mkpath(QStringLiteral("backing/roms"));
    base.mkpath(QStringLiteral("slow"));
    const std::vector<cartolux::bench::BenchRom> roms = cartolux::bench::MakeRomFolder(
        PathBytes(base.filePath(QStringLiteral("backing/roms"))), files);

    Figures figures;
    {
        const SlowMount mount(base.filePath(QStringLiteral("backing")),
                              base.filePath(QStringLiteral("slow")), delayUs);
        if (!mount.mounted()) {
            std::fprintf(stderr, "cartolux-slow-bench: the slow file system did not mount\n");
            return 1;
        }
        figures = Measure(base.filePath(QStringLiteral("slow/roms")), roms,
                          base.filePath(QStringLiteral("listing.txt")));
    }

    std::printf("%d files, every file system call answered after %d us; one run each\n\n", files,
                delayUs);
    std::printf("  %-40s%13s%10s   target\n", "", "time", "/ floor");
    PrintRow("floor: open, read, stat, close in turn", figures.floorMs, figures.floorMs, false);
    PrintRow("cartolux-listing", figures.listingMs, figures.floorMs, true);
    PrintRow("window: folder chosen to status bar", figures.windowMs, figures.floorMs, true);
    if (!figures.complete)
        std::printf("\nNOTE: some files were not read, listed or loaded; the figures are off\n");
    return 0;
}
