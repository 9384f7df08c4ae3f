// A listing save on storage that does not answer: the window goes on answering while the save
// waits, the user's input is held back, and Escape or a shutdown ends it with nothing written.
#include "dialogs/ListingSaveRun.h"

#include "dialogs/ListingDialog.h"
#include "shell/FolderProgress.h"
#include "support/HungMount.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <atomic>
#include <memory>

using namespace cartolux;

namespace {

constexpr int kRoms = 3;

// The main window's progress controls on a window of their own, over a folder of three items.
struct Window {
    QWidget window;
    QLabel* caption = new QLabel(&window);
    QProgressBar* bar = new QProgressBar(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Other work"), &window);
    std::vector<RomItem> items{kRoms};
    FolderProgress progress{&window, caption, bar, QStringLiteral("      Saving File...")};
    ListingSource source{[this] {
                             return ListingFolder{"/hung/", items, "/hung"};
                         },
                         &window, [this](int index, int count) { progress.show(index, count); },
                         [this] {
                             progress.hide();
                         }};

    Window() {
        caption->hide();
        bar->hide();
        window.resize(600, 200);
        window.show();
    }
};

// What the held save did after the mount answered.
struct HeldSave {
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> wrote = std::make_shared<std::atomic<bool>>(false);
};

// A save that reads its first file from a hung mount, then writes only if still wanted.
ListingSaving Held(const test::HungMount& hung, const HeldSave& seen) {
    return [wait = hung.waiter(), seen](const ListingChoices&, const ListingFolder& folder,
                                        const std::string&, const ListingProgress& progress,
                                        const std::function<bool()>& wanted) {
        progress(1, folder.items.size());
        wait("/hung/first.smc");
        *seen.wrote = wanted();
        *seen.ended = true;
        return std::optional<std::string>();
    };
}

} // namespace

class ListingSaveRunTest final : public QObject {
    Q_OBJECT

private slots:
    void endsWithTheSavesMessage_data();
    void endsWithTheSavesMessage();
    void escapeEndsAHeldSave();
    void shutdownEndsAHeldSave(); // last: the ended event loops stay ended
};

void ListingSaveRunTest::endsWithTheSavesMessage_data() {
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::newRow("saved") << QString();
    QTest::newRow("failed") << QStringLiteral(
        "Error when reading /hung/a.smc Error code = 5(Input/output error)");
}

void ListingSaveRunTest::endsWithTheSavesMessage() {
    QFETCH(QString, message);
    Window w;
    // Asked on the save's thread, looked at here once it has ended.
    bool asked = false;
    const std::optional<std::string> said =
        RunListingSave({}, w.source, "/out/list.txt",
                       [&](const ListingChoices&, const ListingFolder& folder,
                           const std::string& path, const ListingProgress&,
                           const std::function<bool()>& wanted) -> std::optional<std::string> {
                           asked =
                               folder.items.size() == kRoms && path == "/out/list.txt" && wanted();
                           if (message.isEmpty())
                               return std::nullopt;
                           return message.toStdString();
                       });
    QVERIFY(asked);
    QCOMPARE(QString::fromStdString(said.value_or("")), message);
    QVERIFY(w.caption->isHidden());
    QVERIFY(w.bar->isHidden());
}

// While the save waits, the window keeps handling its events and shows where the save is; a
// click reaches nothing, and Escape ends the wait. The save's late answer writes nothing.
void ListingSaveRunTest::escapeEndsAHeldSave() {
    Window w;
    const HeldSave seen;
    QSignalSpy clicks(w.button, &QPushButton::clicked);
    bool showing = false;
    int progressShown = -1;
    QTimer::singleShot(200, &w.window, [&] {
        showing = w.caption->isVisible() && w.bar->isVisible() &&
                  w.caption->text() == QStringLiteral("      Saving File...");
        progressShown = w.bar->value();
        QTest::mouseClick(w.button, Qt::LeftButton);
        QTest::keyClick(&w.window, Qt::Key_Escape);
    });
    std::optional<std::string> said;
    {
        const test::HungMount hung("/hung");
        said = RunListingSave({}, w.source, "/out/list.txt", Held(hung, seen));
        QVERIFY(!*seen.ended);
    }
    QVERIFY(!said);
    QVERIFY(showing);
    QCOMPARE(progressShown, 1);
    QCOMPARE(clicks.count(), 0);
    QVERIFY(w.caption->isHidden());
    QTRY_VERIFY(*seen.ended);
    QVERIFY(!*seen.wrote);
    // Input reaches the window again.
    QTest::mouseClick(w.button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

// Closing the main window ends every event loop; a held save then returns at once.
void ListingSaveRunTest::shutdownEndsAHeldSave() {
    Window w;
    const HeldSave seen;
    QTimer::singleShot(100, &w.window, [] { QCoreApplication::exit(0); });
    std::optional<std::string> said;
    {
        const test::HungMount hung("/hung");
        said = RunListingSave({}, w.source, "/out/list.txt", Held(hung, seen));
        QVERIFY(!*seen.ended);
    }
    QVERIFY(!said);
    QTRY_VERIFY(*seen.ended);
    QVERIFY(!*seen.wrote);
}

QTEST_MAIN(ListingSaveRunTest)
#include "ListingSaveRunTest.moc"
