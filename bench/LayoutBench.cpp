// Start-up on a folder of generated ROMs with a saved layout (sorted by Size, columns and view
// mode kept) against the same start-up without one, measured in turn in the same run.
#include "Measure.h"
#include "RomFolder.h"
#include "SilentPrompter.h"
#include "WindowLoad.h"
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

using namespace cartolux;

namespace {

constexpr int kDefaultFiles = 100000;
constexpr int kRuns = 5;

void WriteSettings(const QString& file, const QByteArray& text) {
    QFile settings(file);
    if (settings.open(QIODevice::WriteOnly | QIODevice::Truncate))
        settings.write(text);
}

// Start-up to the end of its folder's load; the rows it shows.
int StartUp() {
    bench::SilentPrompter prompter;
    MainWindow window(prompter);
    window.Form1_Load();
    window.show();
    bench::WaitForLoad(window);
    return window.findChild<RomListView*>(QStringLiteral("ListView1"))->rows()->rowCount();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : kDefaultFiles;
    QTemporaryDir base;
    QDir(base.path()).mkpath(QStringLiteral("config/cartolux"));
    QDir(base.path()).mkpath(QStringLiteral("roms"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base.filePath(QStringLiteral("config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(base.filePath(QStringLiteral("cache"))));
    const QString folder = base.filePath(QStringLiteral("roms"));
    bench::MakeRomFolder(QFile::encodeName(folder).toStdString(), files);
    const QString settings = base.filePath(QStringLiteral("config/cartolux/Cartlx.ini"));
    const QByteArray general =
        "[General]\nPath=/bin/true\nCommand=\nRom=" + QFile::encodeName(folder) + "\nArchives=0\n";
    const QByteArray layout =
        "[Layout]\nWindow=20,20,900,640\nMaximized=0\nColumns=120:1,300:1,80:1,150:1,80:1,"
        "90:1,200:1,60:1,0:0,0:0,0:0\nColumnOrder=1,0,2,3,4,5,6,7,8,9,10\nSortColumn=2\n"
        "SortOrder=descending\nViewMode=3\n";

    // Once, so the headers are in the page cache for both.
    WriteSettings(settings, general);
    int rows = StartUp();
    bench::Samples plain;
    bench::Samples saved;
    for (int run = 0; run < kRuns; ++run) {
        WriteSettings(settings, general);
        plain.time([&] { rows = StartUp(); });
        WriteSettings(settings, general + layout);
        saved.time([&] { rows = StartUp(); });
    }
    std::printf("files: %d (rows %d)\nstart-up without a layout: %.1f ms\n"
                "start-up with a saved layout (sorted by Size): %.1f ms\nratio: %.2f\n",
                files, rows, plain.median(), saved.median(), saved.median() / plain.median());
    return 0;
}
