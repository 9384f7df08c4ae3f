// The real program, real message boxes included, ended from outside by TERM, HUP or INT at the
// moments that used to go wrong: while a start-up message box is up, while a later one is up,
// and while nothing is.
#include "common/ProfileFile.h"
#include "header/RomFile.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/Sandbox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <unistd.h>

using namespace cartolux;

namespace {

constexpr int kPollMs = 10;
constexpr int kGiveUpMs = 20000;

// A regular file by its status whose every read fails, even for root: the load stops at it
// with a message box.
bool ProcessMemoryFailsToRead() {
    RomFile memory("/proc/self/mem");
    std::uint8_t byte = 0;
    memory.read(299, std::span(&byte, 1));
    return memory.error() == EIO;
}

void PutBadRom(const QString& folder) {
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), folder + QStringLiteral("/bad.smc")));
}

QMainWindow* ShownMainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("Form1") && widget->isVisible())
            return qobject_cast<QMainWindow*>(widget);
    return nullptr;
}

QMessageBox* ShownMessageBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

enum class Moment {
    StartUpBoxOfTheStoredFolder,
    // The drive's own folder holds the bad file: start-up passes it as the drive list moves,
    // but loads only the stored folder, so no box comes up.
    StartUpBoxOnTheWay,
    LaterBox, // F5 in the shown window
    Idle,
};

} // namespace

class ShutdownSignalsTest final : public QObject {
    Q_OBJECT

private slots:
    void endsAtAnyMomentAndStoresTheFolder_data();
    void endsAtAnyMomentAndStoresTheFolder();
    void cleanup();
};

void ShutdownSignalsTest::endsAtAnyMomentAndStoresTheFolder_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("moment");
    const std::pair<int, const char*> signals_[] = {
        {SIGTERM, "TERM"}, {SIGHUP, "HUP"}, {SIGINT, "INT"}};
    const std::pair<Moment, const char*> moments[] = {
        {Moment::StartUpBoxOfTheStoredFolder, "start-up message box"},
        {Moment::StartUpBoxOnTheWay, "start-up passing the drive's folder"},
        {Moment::LaterBox, "message box after start-up"},
        {Moment::Idle, "nothing up"}};
    for (const auto& [signal, signalName] : signals_)
        for (const auto& [moment, momentName] : moments)
            QTest::addRow("%s at %s", signalName, momentName) << signal << int(moment);
}

void ShutdownSignalsTest::endsAtAnyMomentAndStoresTheFolder() {
    QFETCH(int, signal);
    QFETCH(int, moment);
    const auto at = Moment(moment);
    if (at != Moment::Idle && !ProcessMemoryFailsToRead())
        QSKIP("skipped: reading /proc/self/mem does not fail with EIO on this system, so there "
              "is no file here that stops the load even for root");

    test::Sandbox sandbox;
    // The stored folder lies in the home folder, the first entry of the drive list, and the
    // program starts elsewhere: start-up moves the drive list, which loads the home folder,
    // before it moves the tree to the stored folder.
    const QString stored = sandbox.home() + QStringLiteral("/roms");
    QVERIFY(QDir().mkpath(stored));
    test::WriteRom(stored, QStringLiteral("good.smc"), {});
    if (at == Moment::StartUpBoxOfTheStoredFolder)
        PutBadRom(stored);
    if (at == Moment::StartUpBoxOnTheWay)
        PutBadRom(sandbox.home());
    QCOMPARE(WriteSetting(test::NativePath(sandbox.settingsFile()), "General", "Rom",
                          test::NativePath(stored)),
             0);
    sandbox.enter(sandbox.folder(QStringLiteral("elsewhere")));

    bool windowShown = false;
    bool boxShown = false;
    bool sent = false;
    bool refreshed = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(kPollMs);
    connect(&poll, &QTimer::timeout, this, [&] {
        QMainWindow* window = ShownMainWindow();
        windowShown = windowShown || window;
        QMessageBox* box = ShownMessageBox();
        boxShown = boxShown || box;
        if (clock.elapsed() > kGiveUpMs) {
            poll.stop();
            if (box)
                box->reject();
            QCoreApplication::exit(1);
            return;
        }
        if (sent)
            return;
        if (at == Moment::LaterBox && window && !refreshed) {
            refreshed = true;
            PutBadRom(stored);
            // F5 from the event loop, as the user's key would come.
            QTimer::singleShot(0, window, [window] {
                window->findChild<QAction*>(QStringLiteral("mnuViewItem5"))->trigger();
            });
            return;
        }
        const bool quiet = at == Moment::Idle || at == Moment::StartUpBoxOnTheWay;
        // The start folder loads in the shown window; quiet moments wait for its end.
        auto* main = qobject_cast<MainWindow*>(window);
        const bool due = quiet ? main && !main->LoadingRomList() : box != nullptr;
        if (due) {
            sent = true;
            ::kill(::getpid(), signal);
        }
    });
    poll.start();

    const int exitCode = RunProgram();
    poll.stop();

    QVERIFY2(sent, "the moment to send the signal never came");
    QCOMPARE(exitCode, 0);
    QCOMPARE(QString::fromStdString(
                 ReadSetting(test::NativePath(sandbox.settingsFile()), "General", "Rom")),
             stored);
    QVERIFY(boxShown == (at != Moment::Idle && at != Moment::StartUpBoxOnTheWay));
    // The start folder loads while the window is up, so its message comes in the window.
    QVERIFY(windowShown);
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

// A shutdown during start-up leaves the application told to end, as the real program then
// ends; the next row needs a fresh loop.
void ShutdownSignalsTest::cleanup() {
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

QTEST_MAIN(ShutdownSignalsTest)
#include "ShutdownSignalsTest.moc"
