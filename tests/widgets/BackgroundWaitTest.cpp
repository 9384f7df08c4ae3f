// How a command waits on files: the work runs off the window's thread while the window keeps
// answering and takes no other input, work that lasts shows its progress and Cancel, and work
// that does not stop after Cancel, as on a hung mount, is given up.
#include "widgets/BackgroundWait.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace cartolux;

namespace {

// Work that waits until it is let go, as a read of a hung mount does.
struct Gate {
    std::atomic<bool> open{false};
    void wait() const {
        while (!open)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

QDialog* ShownProgress(const QWidget& owner) {
    auto* dialog = owner.findChild<QDialog*>(QStringLiteral("JobProgress"));
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

} // namespace

class BackgroundWaitTest final : public QObject {
    Q_OBJECT

private slots:
    void quickWorkShowsNothing() {
        QMainWindow window;
        BackgroundWait wait(&window);
        QCOMPARE(wait.run<int>(QStringLiteral("Reading..."), [](JobState&) { return 7; }), 7);
        QVERIFY(!ShownProgress(window));
    }

    // Meanwhile the window's timers run, its input is held, and the dialog tells how far the
    // work is.
    void lastingWorkShowsItsProgress() {
        QMainWindow window;
        window.show();
        auto* button = new QPushButton(QStringLiteral("Other command"), &window);
        window.setCentralWidget(button);
        QSignalSpy clicks(button, &QPushButton::clicked);
        BackgroundWait wait(&window);
        const auto gate = std::make_shared<Gate>();
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(5);
        QString caption;
        int done = -1;
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            if (QDialog* dialog = ShownProgress(window)) {
                look.stop();
                QTest::mouseClick(button, Qt::LeftButton);
                caption = dialog->findChild<QLabel*>(QStringLiteral("Caption"))->text();
                done = dialog->findChild<QProgressBar*>(QStringLiteral("Progress"))->value();
                gate->open = true;
            }
        });
        look.start(5);
        const std::optional<int> result = wait.run<int>(
            QStringLiteral("Fixing checksums..."),
            [gate](JobState& state) {
                state.progress(2, 5);
                gate->wait();
                return 42;
            },
            5);
        QCOMPARE(result, std::optional(42));
        QCOMPARE(caption, QStringLiteral("Fixing checksums... 2 of 5"));
        QCOMPARE(done, 2);
        QVERIFY(ticks > 10);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(!ShownProgress(window));
    }

    // Cancel asks the work to stop; work that stops gives what it did.
    void cancelStopsTheWork_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape on the window") << true;
    }
    void cancelStopsTheWork() {
        QFETCH(bool, escape);
        QMainWindow window;
        window.show();
        BackgroundWait wait(&window);
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            if (QDialog* dialog = ShownProgress(window)) {
                look.stop();
                if (escape)
                    QTest::keyClick(&window, Qt::Key_Escape);
                else
                    dialog->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
            }
        });
        look.start(5);
        const std::optional<int> steps =
            wait.run<int>(QStringLiteral("Working..."), [](JobState& state) {
                int step = 0;
                while (!state.cancelled()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    ++step;
                }
                return step;
            });
        QVERIFY(steps && *steps > 0);
    }

    // Work that does not stop is given up a moment after Cancel, and ends on its own.
    void hungWorkIsGivenUp() {
        QMainWindow window;
        window.show();
        BackgroundWait wait(&window);
        const auto gate = std::make_shared<Gate>();
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            if (QDialog* dialog = ShownProgress(window)) {
                look.stop();
                dialog->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
            }
        });
        look.start(5);
        const auto ended = std::make_shared<std::atomic<bool>>(false);
        const std::optional<int> result =
            wait.run<int>(QStringLiteral("Reading..."), [gate, ended](JobState&) {
                gate->wait();
                *ended = true;
                return 1;
            });
        QVERIFY(!result);
        QVERIFY(!*ended);
        QVERIFY(!ShownProgress(window));
        gate->open = true;
        QTRY_VERIFY(*ended);
    }

    // A shutdown ends the wait at once, and the work left running is asked to stop after what
    // it is doing, as a set's run stops after the files it writes.
    void shutdownAsksTheWorkToStop() {
        QMainWindow window;
        BackgroundWait wait(&window);
        QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
        const auto stopped = std::make_shared<std::atomic<bool>>(false);
        const std::optional<int> result =
            wait.run<int>(QStringLiteral("Organizing..."), [stopped](JobState& state) {
                while (!state.cancelled())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                *stopped = true;
                return 1;
            });
        QVERIFY(!result);
        QTRY_VERIFY(*stopped);
    }

    // The application was told to end; the next test needs a fresh loop.
    void cleanup() {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
};

QTEST_MAIN(BackgroundWaitTest)
#include "BackgroundWaitTest.moc"
