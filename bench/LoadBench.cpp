// How long the main window takes to list a folder of thousands of ROMs, against the bare cost
// of reading their headers in the same run. The images are sparse 4 MB files: reading only the
// header bytes must make their size irrelevant.
#include "browser/RomListModel.h"
#include "browser/RomListRow.h"
#include "browser/RomListView.h"
#include "romimage/RomImageBuilder.h"
#include "shell/FolderTree.h"
#include "shell/MainWindow.h"
#include "shell/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 5000;
// Length of the files on paper only; beyond the header image they are holes.
constexpr off_t kImageSize = 4 * 1024 * 1024;

// Lets the window run with nobody at the screen: messages are answered with OK at once and dialogs
// come back as cancelled, so no prompt can hold up the timed load.
class SilentPrompter final : public cartolux::Prompter {
public:
    cartolux::MessageAnswer message(const QString&, const QString&,
                                    cartolux::MessageStyle) override {
        return cartolux::MessageAnswer::Ok;
    }
    std::optional<QString> openFile(const QString&) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFont(const QString&) override { return std::nullopt; }
};

// Builds one header image and writes the same bytes to every file, so the files differ in name
// only. The names come back without the folder.
std::vector<std::string> MakeFolder(const QString& folder) {
    cartolux::RomRecipe recipe;
    recipe.title = "BENCHMARK ROM";
    const std::vector<std::uint8_t> header = cartolux::BuildRomImage(recipe);
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "rom " + std::to_string(i) + ".smc";
        const std::string path = QFile::encodeName(folder).toStdString() + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // ftruncate lengthens the file past the written image without writing data, and the added
        // part reads as zeros. A failure is printed, but the name is still returned.
        if (fd < 0 || ::write(fd, header.data(), header.size()) < 0 ||
            ::ftruncate(fd, kImageSize) != 0)
            std::perror(path.c_str());
        ::close(fd);
        names.push_back(name);
    }
    return names;
}

// Works from nanoseconds, so fractions of a millisecond are kept.
double Milliseconds(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    // QApplication reads the platform when constructed, so this has to come first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    // Redirected before the window exists, so the user's own settings stay out of the measurement.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const QString folder = home.filePath(QStringLiteral("roms"));
    QDir().mkpath(folder);
    const std::vector<std::string> names = MakeFolder(folder);
    // Ends in a slash because the file names are appended to it directly.
    const std::string romFolder = QFile::encodeName(folder).toStdString() + "/";

    QElapsedTimer timer;
    // The baseline goes first, so the window's load afterwards finds the same headers already read
    // once.
    timer.start();
    std::size_t read = 0;
    for (const std::string& name : names)
        read += cartolux::ReadRomListRow(romFolder + name).error == 0;
    const double baseline = Milliseconds(timer);

    SilentPrompter prompter;
    cartolux::MainWindow window(prompter);
    window.show();
    // Starting the timer again resets it, which leaves building and showing the window out of the
    // load time.
    timer.start();
    window.Dir1->setPath(folder);
    const double load = Milliseconds(timer);

    // Both counts should equal the number of files; a lower one means the times below cover less
    // work than stated.
    std::printf("files: %d of %lld bytes each (%zu read, %d listed)\n", kFiles,
                static_cast<long long>(kImageSize), read, window.ListView1->rows()->rowCount());
    std::printf("baseline, reading the headers alone: %.1f ms\n", baseline);
    std::printf("main window, listing the folder:     %.1f ms\n", load);
    std::printf("ratio: %.2f\n", load / baseline);
    return 0;
}
