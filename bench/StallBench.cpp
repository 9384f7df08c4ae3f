// The window on slow storage: for each command that reads or writes files, the longest time its
// event loop goes without answering (a timer asked to fire every millisecond, the widest gap
// between two of its ticks), beside the same loop left idle in the same run. Every file lies on
// the slow file system, which answers each call after a delay, as a network share does.
//
//   cartolux-stall-bench [DELAY_US]      (1,000 us by default)
//
// Needs /dev/fuse and the right to mount (root, or fuse3's fusermount3).
#include "SlowMount.h"
#include "patch/BpsCreator.h"
#include "romimage/RomImageBuilder.h"
#include "shell/MainWindow.h"
#include "support/DumpImages.h"
#include "widgets/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <queue>

namespace {

using cartolux::MainWindow;

constexpr int kDefaultDelayUs = 1000;
// Only chooses between "met" and "MISSED" in the table; the exit status does not depend on it.
constexpr qint64 kTargetMs = 50;
constexpr std::size_t kMiB = 0x100000;

// Answers every message with OK and each file or folder dialog with the next name given.
class BenchPrompter final : public cartolux::Prompter {
public:
    cartolux::MessageAnswer message(const QString&, const QString&,
                                    cartolux::MessageStyle) override {
        // The Run row compares this count before and after, to see whether a message came up.
        ++messages;
        return cartolux::MessageAnswer::Ok;
    }
    std::optional<QString> openFile(const QString&, const QString&) override { return next(); }
    // One name per call, though the dialog it stands for could return several.
    QStringList openFiles(const QString&, const QString&) override {
        const std::optional<QString> file = next();
        return file ? QStringList{*file} : QStringList{};
    }
    std::optional<QString> saveFile(const QString&, const QString&) override { return next(); }
    std::optional<QString> chooseFolder(const QString&) override { return next(); }
    std::optional<QString> chooseFont(const QString&) override { return std::nullopt; }

    // Open, save and folder dialogs all draw on this one queue, so names must be pushed in the
    // order in which the command asks for them.
    std::queue<QString> files;
    int messages = 0;

private:
    std::optional<QString> next() {
        // With no name left, the dialog answers as if it had been cancelled.
        if (files.empty())
            return std::nullopt;
        // Copied before the pop, which destroys the element that front() refers to.
        QString file = files.front();
        files.pop();
        return file;
    }
};

// The widest gap between ticks of a timer that asks to fire every millisecond.
class StallMeter {
public:
    // The timer lives in the thread it measures: while the event loop is blocked no tick can
    // arrive, and the next one finds the whole gap. Precise, because Qt's default timers may shift
    // their ticks to group them.
    StallMeter() {
        tick_.setInterval(1);
        tick_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick_, &QTimer::timeout, [this] { look(); });
    }
    void start() {
        worst_ = 0;
        clock_.start();
        // Zero is the clock's own start, so the wait for the first tick counts as a gap too.
        last_ = 0;
        tick_.start();
    }
    qint64 stop() {
        // Counts the time since the last tick, or a stall that lasts right up to the end would be
        // lost. With ticks at 10 and 11 ms and a stop at 80 ms, the worst gap is 69 ms.
        look();
        tick_.stop();
        return worst_;
    }
    qint64 elapsed() const { return clock_.elapsed(); }

private:
    void look() {
        const qint64 now = clock_.elapsed();
        worst_ = std::max(worst_, now - last_);
        last_ = now;
    }
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

void WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    // A file that cannot be written is only reported; the rows that need it then show up as not
    // done.
    if (!cartolux::WriteFileBytes(QFile::encodeName(path).toStdString(), bytes))
        std::fprintf(stderr, "cartolux-stall-bench: cannot write %s\n", qPrintable(path));
}

std::vector<std::uint8_t> Dump(std::size_t size, bool copierHeader, bool goodChecksum) {
    return cartolux::test::DumpImage({.mapping = cartolux::ScoredMapping::LoROM,
                                      .imageSize = size,
                                      .copierHeader = copierHeader,
                                      .goodChecksum = goodChecksum});
}

// A DAT of many games, as collectors keep them: several megabytes of XML.
void WriteDat(const QString& path, int games) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("<?xml version=\"1.0\"?>\n<datafile><header><name>Bench</name></header>\n");
    // The sums are just the game's number in hexadecimal, padded with zeros: game 255 gets the CRC
    // 000000ff. No two games share one.
    for (int game = 0; game < games; ++game)
        file.write(
            QStringLiteral("<game name=\"Game %1 (World)\"><rom name=\"Game %1 (World).sfc\" "
                           "size=\"1048576\" crc=\"%2\" sha1=\"%3\"/></game>\n")
                .arg(game)
                .arg(game, 8, 16, QLatin1Char('0'))
                .arg(game, 40, 16, QLatin1Char('0'))
                .toUtf8());
    file.write("</datafile>\n");
}

// One line of the table: the whole time of the command, the widest gap within it, and whether it
// did its work.
struct Row {
    const char* what;
    qint64 ms = 0;
    qint64 stall = 0;
    bool done = false;
};

// Holds the window under test and the meter, and turns each command into a Row. The prompter is
// only referred to, so it must outlive this object. start() has to come first, as run() selects
// from the list that it loads.
class Bench {
public:
    Bench(const QString& roms, BenchPrompter& prompter)
        : roms_(roms)
        , prompter_(prompter)
        , window_(prompter) {}

    // Start-up to the list shown, the DAT files of the settings read meanwhile.
    Row start() {
        Row row{"start, the DAT files read"};
        // Started before the load, so that work done inside Form1_Load itself counts as a stall.
        meter_.start();
        window_.Form1_Load();
        window_.show();
        waitForLoad();
        row.ms = meter_.elapsed();
        row.stall = meter_.stop();
        // An empty list means that the folder was not read.
        row.done = rows() > 0;
        return row;
    }

    // Runs the command on the row of `name`; `whileOpen` looks at a dialog it opens, then OK
    // (or Escape, for a dialog without one) closes it. Done when `check` says so afterwards.
    Row run(const char* what, const QString& name, const std::function<void()>& command,
            const std::function<bool()>& check, const QString& dialog = {},
            const std::function<void(QDialog*)>& whileOpen = {}) {
        Row row{what};
        // Before the meter starts, so that finding the row is not part of the figures.
        select(name);
        // A modal dialog can hold command() in an event loop of its own until it closes, so the
        // closing has to come from a timer that ticks inside that loop.
        QTimer closer;
        closer.setInterval(1);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // A dialog may exist long before it is shown, so being found is not enough. Without a
            // dialog name the timer ticks on to no effect until run() returns.
            auto* shown = dialog.isEmpty() ? nullptr : window_.findChild<QDialog*>(dialog);
            if (!shown || !shown->isVisible())
                return;
            // Stopped before the dialog is touched: `whileOpen` may click a button that runs
            // events, and another tick would then do all this a second time.
            closer.stop();
            if (whileOpen)
                whileOpen(shown);
            if (auto* ok = shown->findChild<QPushButton*>(QStringLiteral("Command1")))
                ok->click();
            else
                shown->reject();
        });
        closer.start();
        meter_.start();
        command();
        // The command may have set off a new load of the list, which belongs to its time.
        waitForLoad();
        row.ms = meter_.elapsed();
        row.stall = meter_.stop();
        // After the meter has stopped, as a check may itself read whole files through the slow
        // file system and block the loop.
        row.done = check();
        return row;
    }

    // The event loop with nothing to do, for as long.
    qint64 idle(int ms) {
        // The baseline for the other rows. The meter's own ticks wake the waiting call, so the
        // time is looked at again and again and the loop ends close to `ms`.
        meter_.start();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return meter_.stop();
    }

    MainWindow& window() { return window_; }

private:
    // Compares the text of the first column, extension included. A name that is not in the list
    // leaves the selection as it was.
    void select(const QString& name) {
        auto* details = window_.findChild<QTreeView*>(QStringLiteral("ListView1Details"));
        for (int row = 0; row < details->model()->rowCount(); ++row) {
            if (details->model()->index(row, 0).data().toString() == name)
                details->setCurrentIndex(details->model()->index(row, 0));
        }
    }
    int rows() const {
        return window_.findChild<QTreeView*>(QStringLiteral("ListView1Details"))
            ->model()
            ->rowCount();
    }
    void waitForLoad() {
        // Events must be handled while waiting: blocking here would hold up the load and show as a
        // stall of the window. Both callers have the meter running, and its ticks keep the wait
        // short.
        while (window_.LoadingRomList())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // One more pass for events still queued when the load ends, or when there was no load at
        // all.
        QCoreApplication::processEvents();
    }

    QString roms_;
    BenchPrompter& prompter_;
    MainWindow window_;
    StallMeter meter_;
};

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char* argv[]) {
    // Qt reads this when the application object is made, so it has to be set before that. A
    // platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int delayUs = argc > 1 ? std::max(0, std::atoi(argv[1])) : kDefaultDelayUs;
    // The settings, the caches and the change journal live in a temporary folder.
    QTemporaryDir home;
    // Set before the window exists, so that it finds its settings here.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        qputenv(variable, QFile::encodeName(home.path()));
    const QDir base(home.path());
    base.mkpath(QStringLiteral("backing/roms"));
    // The mount point has to exist before the file system is started on it.
    base.mkpath(QStringLiteral("slow"));
    const QString backing = base.filePath(QStringLiteral("backing/roms"));
    // Everything is written to the backing folder, before the mount, so the set-up pays no delay.
    // The same files then appear under slow/roms.
    WriteBytes(backing + "/big.sfc", Dump(32 * kMiB, false, true));
    WriteBytes(backing + "/info.sfc", Dump(32 * kMiB, false, true));
    // Built with a wrong checksum, so that "Fix checksum" has something to change.
    WriteBytes(backing + "/fix.sfc", Dump(4 * kMiB, false, false));
    WriteBytes(backing + "/headed.smc", Dump(4 * kMiB, true, true));
    const std::vector<std::uint8_t> bare = Dump(4 * kMiB, false, true);
    std::vector<std::uint8_t> changed = bare;
    // Changes 256 KiB, from 0x10000 up to 0x50000. The bytes below stay as they are, the LoROM
    // header at 0x7FC0 among them.
    std::fill_n(changed.begin() + 0x10000, 0x40000, std::uint8_t{0x5A});
    WriteBytes(backing + "/bare.sfc", bare);
    WriteBytes(backing + "/changed.sfc", changed);
    // The patch leads from `bare` to `changed`, so it applies to bare.sfc.
    WriteBytes(backing + "/changed.bps", cartolux::MakeBps(bare, changed));
    // Run gives the executer a patched copy of run.sfc.
    WriteBytes(backing + "/run.sfc", bare);
    WriteBytes(backing + "/run.bps", cartolux::MakeBps(bare, changed));
    // The check of the "DAT files" row expects this very number of games.
    WriteDat(backing + "/set.dat", 20000);

    const QString roms = base.filePath(QStringLiteral("slow/roms"));
    QFile settings(base.filePath(QStringLiteral("cartolux/Cartlx.ini")));
    // The folder is needed only when the file is opened, so making it after naming the file is
    // early enough.
    base.mkpath(QStringLiteral("cartolux"));
    // Both the ROM folder and the DAT lie behind the mount, so the start-up row pays the delay for
    // them.
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[General]\nPath=Zsnes.exe\nCommand=\nRom=" + QFile::encodeName(roms) +
                       "/\nDat=" + QFile::encodeName(roms) + "/set.dat\n");
    // Closing flushes the text, which the window reads later on.
    settings.close();

    std::vector<Row> rows;
    qint64 idle = 0;
    {
        // Declared first and so destroyed last: the window is gone by then, and no file it held
        // open can keep the folder busy when it is unmounted.
        const cartolux::bench::SlowMount mount(QStringLiteral(CARTOLUX_SLOWFS),
                                               base.filePath(QStringLiteral("backing")),
                                               base.filePath(QStringLiteral("slow")), delayUs);
        if (!mount.mounted()) {
            std::fprintf(stderr, "cartolux-stall-bench: the slow file system did not mount\n");
            return 1;
        }
        BenchPrompter prompter;
        Bench bench(roms, prompter);
        MainWindow& w = bench.window();
        // Triggers the command's menu action, as a user would. `run` is copied into the inner
        // function, which is called after this one has returned.
        const auto command = [&w](cartolux::WindowCommand run) {
            return [&w, run] {
                w.menuAction(run)->trigger();
            };
        };
        const auto exists = [](const QString& path) {
            return [path] {
                return QFile::exists(path);
            };
        };
        rows.push_back(bench.start());
        // After the start-up load, in the same window, so that only the commands make the
        // difference.
        idle = bench.idle(1000);
        // This row and the next change no file that could be checked, so they count as done once
        // the command has returned.
        rows.push_back(bench.run(
            "Properties, 32 MiB", "big.sfc", command(&MainWindow::ShowProperties),
            [] { return true; }, QStringLiteral("Form4")));
        rows.push_back(bench.run(
            "ROM info, 32 MiB", "info.sfc", command(&MainWindow::ShowRomTab), [] { return true; },
            QStringLiteral("Form5")));
        // The next three rows hang together and must keep their order: Write has to change these
        // bytes, Undo has to bring back exactly these, and Fix checksum has to change them again,
        // which it can because the undo restored the wrong checksum.
        const QByteArray fixBefore = Contents(roms + "/fix.sfc");
        rows.push_back(bench.run(
            "Write (ROM info), 4 MiB", "fix.sfc", command(&MainWindow::ShowRomTab),
            [&] { return Contents(roms + "/fix.sfc") != fixBefore; }, QStringLiteral("Form5"),
            [](QDialog* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))
                    ->setText(QStringLiteral("WRITTEN"));
                // Does the writing; run() then closes the dialog with Command1.
                dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
            }));
        rows.push_back(bench.run("Undo last change, 4 MiB", "fix.sfc",
                                 command(&MainWindow::UndoLastChangeOfSelected),
                                 [&] { return Contents(roms + "/fix.sfc") == fixBefore; }));
        rows.push_back(bench.run("Fix checksum, 4 MiB", "fix.sfc",
                                 command(&MainWindow::FixChecksumOfSelected),
                                 [&] { return Contents(roms + "/fix.sfc") != fixBefore; }));
        // The answer is queued before the command asks. No file of this name exists yet, so
        // finding it afterwards shows that the command wrote it.
        prompter.files.push(roms + "/headless.sfc");
        rows.push_back(bench.run("Save without copier header, 4 MiB", "headed.smc",
                                 command(&MainWindow::SaveWithoutCopierHeader),
                                 exists(roms + "/headless.sfc")));
        prompter.files.push(roms + "/headed2.smc");
        rows.push_back(bench.run("Save with copier header, 4 MiB", "bare.sfc",
                                 command(&MainWindow::SaveWithCopierHeader),
                                 exists(roms + "/headed2.smc")));
        // The patch to read first, then the file to write. The other way round, the command would
        // be told to open a file that does not exist.
        prompter.files.push(roms + "/changed.bps");
        prompter.files.push(roms + "/patched.sfc");
        rows.push_back(bench.run("Apply patch, 4 MiB", "bare.sfc",
                                 command(&MainWindow::ApplyPatchToSelected),
                                 exists(roms + "/patched.sfc")));
        // Here too the input comes first: the changed ROM, then the patch to make from it.
        prompter.files.push(roms + "/changed.sfc");
        prompter.files.push(roms + "/made.bps");
        rows.push_back(bench.run("Create patch, 4 MiB", "bare.sfc",
                                 command(&MainWindow::CreatePatchFromSelected),
                                 exists(roms + "/made.bps")));
        rows.push_back(bench.run(
            "DAT files, 20,000 games", "bare.sfc", command(&MainWindow::ShowDatFiles),
            [&w] {
                // Done only if the list holds the one DAT of the settings with all its games
                // counted in column 3.
                const auto* list = w.findChild<QTreeWidget*>(QStringLiteral("DatList"));
                return list && list->topLevelItemCount() == 1 &&
                       list->topLevelItem(0)->text(3) == QStringLiteral("20000");
            },
            QStringLiteral("DatFilesDialog")));
        // The last row: Run makes the executer's folder current.
        w.findChild<QDialog*>(QStringLiteral("Form3"))
            ->findChild<QLineEdit*>(QStringLiteral("Text1"))
            ->setText(QStringLiteral("/bin/true"));
        // Running leaves no file to look for, so the row counts as done when no new message has
        // come up. The program it starts ends at once.
        const int messages = prompter.messages;
        rows.push_back(bench.run(
            "Run with a patch, 4 MiB", "run.sfc",
            [&w] { w.findChild<QAction*>(QStringLiteral("Toolbar1_run"))->trigger(); },
            [&] { return prompter.messages == messages; }));
        // Closed while the files are still there; the mount goes at the end of this block.
        w.close();
    }

    std::printf("every file system call answered after %d us; the longest time the window's "
                "event loop did not answer\n\n",
                delayUs);
    std::printf("  %-38s%10s%16s   target\n", "", "command", "longest stall");
    std::printf("  %-38s%10s%13lld ms\n", "idle event loop, 1 s", "", static_cast<long long>(idle));
    bool complete = true;
    // A gap of exactly 50 ms is still "met". A missed target does not touch `complete`, which
    // follows only whether the commands did their work.
    for (const Row& row : rows) {
        std::printf("  %-38s%7lld ms%13lld ms   <= %lld ms   %s%s\n", row.what,
                    static_cast<long long>(row.ms), static_cast<long long>(row.stall),
                    static_cast<long long>(kTargetMs), row.stall <= kTargetMs ? "met" : "MISSED",
                    row.done ? "" : "   (not done)");
        complete = complete && row.done;
    }
    if (!complete)
        std::printf("\nNOTE: some commands did not do their work; the figures are off\n");
    return 0;
}
