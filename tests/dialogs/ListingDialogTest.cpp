// Form7 of the real main window: its controls as it opens, its choices kept between openings,
// and the listing saved through a scripted save dialog, compared with the file byte for byte.
#include "dialogs/ListingDialog.h"

#include "browser/RomListView.h"
#include "shell/FolderTree.h"
#include "shell/MainWindow.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace cartolux;

namespace {

// Runs Form7 from the Tools menu over a folder of two ROMs and compares the saved listing, the
// messages and the progress display with fixed expectations. A Fixture holds the window and the
// scripted prompter; its open() runs a test's steps while the dialog is up and makes sure it is
// closed before returning. Save targets are queued in fileAnswers beforehand, and each save dialog
// takes the next one. A ProgressWatch, created before the save, records the progress controls as
// they appear, since they are hidden again by the time the test looks.
const QString kFilter = QStringLiteral("Text|*.txt|All Files|*.*");

// Every line gets CR LF, the last one included, so the results of two calls can be joined without
// a separator. An empty list gives empty text.
QByteArray Lines(const QList<QByteArray>& lines) {
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

// Converts by the widget's own DPI, so expectations can be written in twips on any screen. A twip
// is 1/1440 inch: at 96 DPI a pixel is 15 twips, so a width of 345 pixels is 5175.
int Twips(const QWidget* widget, int pixels) {
    return PixelsToTwips(pixels, LogicalDpi(widget));
}

bool Near(int twips, int expected) {
    return std::abs(twips - expected) <= 15; // one pixel at 96 DPI
}

// What the main window's progress controls show as they appear.
class ProgressWatch final : public QObject {
public:
    // Keeps a reference to the window, so a watch must not outlive it; the tests declare it after
    // the Fixture, which destroys it first.
    explicit ProgressWatch(const MainWindow& main)
        : main_(main) {
        test::WindowDriver(main).progressCaption()->installEventFilter(this);
    }
    QStringList captions;
    // Stays -1 if the caption is never shown, which can't be mistaken for a real maximum.
    int maximum = -1;
    int captionRight = 0; // twips from the window's right edge
    int barLeft = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Everything is read at the moment the caption is shown, so the window has to set its
        // text, the bar's maximum and both positions before that. Anything set later would be
        // missed here.
        if (event->type() == QEvent::Show) {
            captions << test::WindowDriver(main_).progressCaption()->text();
            maximum = test::WindowDriver(main_).progressBar()->maximum();
            const int width = main_.frameGeometry().width();
            // right() is the last pixel inside the widget, hence the extra 1. In a window 1000
            // pixels wide, a caption whose right() is 792 leaves 1000 - 792 - 1 = 207 pixels, or
            // 3105 twips at 96 DPI.
            captionRight =
                Twips(&main_,
                      width - test::WindowDriver(main_).progressCaption()->geometry().right() - 1);
            barLeft = Twips(&main_, width - test::WindowDriver(main_).progressBar()->x());
        }
        // Only watches: false lets the event go on to the caption.
        return false;
    }

private:
    const MainWindow& main_;
};

struct Fixture {
    test::Sandbox sandbox;
    QString folder = sandbox.folder(QStringLiteral("roms"));
    // Points into a folder beside the ROMs, so a saved listing never mixes with the files being
    // listed.
    QString out = sandbox.folder(QStringLiteral("out")) + QStringLiteral("/list.txt");
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> main;

    Fixture() {
        // Created in the opposite order to the one the listing must have, so the order of creation
        // can't pass for the right one.
        test::WriteRom(folder, QStringLiteral("b second.smc"),
                       {.title = "SECOND", .sramSizeCode = 0x03});
        test::WriteRom(
            folder, QStringLiteral("A first.sfc"),
            {.title = "FIRST", .countryCode = 0x03, .licenseeByte = 0x1C, .versionCode = 10});
        // The window is shown first and sent to the folder afterwards through its folder tree; the
        // wait then covers the load that this starts.
        main = std::make_unique<MainWindow>(prompter);
        main->show();
        test::WindowDriver(*main).folders()->setPath(test::NativePath(folder));
        QVERIFY(test::WaitForRomList(*main));
    }

    // Opens Form7 from the Tools menu and runs `whileOpen` on it while it is shown; closes it
    // with Cancel if it is still open after that.
    ListingDialog* open(const std::function<void(ListingDialog&)>& whileOpen) {
        ListingDialog* seen = nullptr;
        // Queued first, because trigger() below doesn't return until the dialog has closed. The
        // second visibility check leaves alone a dialog that the steps closed themselves; one
        // still open, as after a failed save, would otherwise keep trigger() from returning.
        QTimer::singleShot(0, main.get(), [&] {
            seen = test::WindowDriver(*main).listing();
            if (seen && seen->isVisible())
                whileOpen(*seen);
            if (seen && seen->isVisible())
                test::ListingControls(seen).Command2()->click();
        });
        main->findChild<QAction*>(QStringLiteral("mnuToolsItem3"))->trigger();
        // The dialog is only hidden when it closes, so tests may go on reading its controls
        // through this pointer. It is null if no listing dialog was found.
        return seen;
    }

    // The count is fixed at the two ROMs written by the constructor. The folder is given in the
    // file system's own encoding, and an empty line separates the footer from the rows.
    QByteArray footer() const {
        return Lines({"", "ROMs: 2", "Dir : " + QFile::encodeName(folder), "", "Cartolux 0.90"});
    }
};

} // namespace

class ListingDialogTest final : public QObject {
    Q_OBJECT

private slots:
    void controlsAsItOpens();
    void keepsItsChoicesBetweenOpenings();
    void savesTheListing_data();
    void savesTheListing();
    void nextSaveStartsFromTheLastName();
    void cancelledSaveDialogWritesNothing();
    void savesTheRowsInAnotherFormat_data();
    void savesTheRowsInAnotherFormat();
    void failureLeavesTheExistingFile_data();
    void failureLeavesTheExistingFile();
};

void ListingDialogTest::controlsAsItOpens() {
    Fixture f;
    bool wasModal = false;
    bool enabledWhileChecked = false;
    bool disabledAgain = false;
    ListingDialog* form7 = f.open([&](ListingDialog& d) {
        wasModal = d.isModal();
        // Clicked twice, so the box ends up unchecked again and the checks on the starting state
        // below still hold. Text1 must follow it both ways.
        test::ListingControls(&d).Check9()->click();
        enabledWhileChecked = test::ListingControls(&d).Text1()->isEnabled();
        test::ListingControls(&d).Check9()->click();
        disabledAgain = !test::ListingControls(&d).Text1()->isEnabled();
        test::ListingControls(&d).Command2()->click();
    });
    QVERIFY(form7);
    QVERIFY(!form7->isVisible());
    // Recorded while the dialog was open and checked only now, in the test function itself, where
    // a failure ends the test.
    QVERIFY(wasModal);
    QCOMPARE(form7->objectName(), QStringLiteral("Form7"));
    QCOMPARE(form7->windowTitle(), QStringLiteral("Generate file listing"));
    QVERIFY(Near(Twips(form7, form7->width()), 5175));
    QVERIFY(Near(Twips(form7, form7->height()), 3045));
    QCOMPARE(form7->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Select what you want inclued then hit save"));
    QCOMPARE(test::ListingControls(form7).Frame1()->title(), QStringLiteral("Inclued"));
    QCOMPARE(test::ListingControls(form7).Option1()->text(), QStringLiteral("All ROM information"));
    QVERIFY(test::ListingControls(form7).Option1()->isChecked());
    QCOMPARE(test::ListingControls(form7).Option2()->text(), QStringLiteral("Only Name"));
    QVERIFY(!test::ListingControls(form7).Option2()->isChecked());
    QCOMPARE(test::ListingControls(form7).Check9()->text(), QStringLiteral("Comment"));
    QVERIFY(!test::ListingControls(form7).Check9()->isChecked());
    QCOMPARE(test::ListingControls(form7).Text1()->toPlainText(),
             QStringLiteral("Enter your comment here.\n"));
    QVERIFY(!test::ListingControls(form7).Text1()->isEnabled());
    QVERIFY(enabledWhileChecked);
    QVERIFY(disabledAgain);
    QCOMPARE(test::ListingControls(form7).Command1()->text(), QStringLiteral("&Save"));
    QVERIFY(test::ListingControls(form7).Command1()->isDefault());
    QCOMPARE(test::ListingControls(form7).Command2()->text(), QStringLiteral("Cancel"));
    // Places inside the frame count from the frame.
    QCOMPARE(test::ListingControls(form7).Option2()->parentWidget(),
             test::ListingControls(form7).Frame1());
    // Counted from the frame, 720 twips are 48 pixels at 96 DPI.
    QVERIFY(Near(Twips(form7, test::ListingControls(form7).Option2()->y()), 720));
    QVERIFY(Near(Twips(form7, test::ListingControls(form7).Command1()->x()), 3960));
    const QRect screen = form7->screen()->geometry();
    // Centred by its outer width, window frame included, because x() of a window counts from the
    // frame too. A few pixels of difference are allowed.
    QVERIFY(std::abs(form7->x() - (screen.width() - form7->frameGeometry().width()) / 2) <= 4);
    QVERIFY(f.prompter.saveAsked.isEmpty());
}

void ListingDialogTest::keepsItsChoicesBetweenOpenings() {
    Fixture f;
    ListingDialog* first = f.open([](ListingDialog& d) {
        test::ListingControls(&d).Option2()->click();
        test::ListingControls(&d).Check9()->click();
        test::ListingControls(&d).Text1()->setPlainText(QStringLiteral("kept"));
        // Closed with Cancel, so the choices have to survive without a save.
        test::ListingControls(&d).Command2()->click();
    });
    bool onlyName = false, commented = false, enabled = false;
    QString comment;
    ListingDialog* second = f.open([&](ListingDialog& d) {
        onlyName = test::ListingControls(&d).Option2()->isChecked() &&
                   !test::ListingControls(&d).Option1()->isChecked();
        commented = test::ListingControls(&d).Check9()->isChecked();
        enabled = test::ListingControls(&d).Text1()->isEnabled();
        comment = test::ListingControls(&d).Text1()->toPlainText();
    });
    // The second opening shows the very same object, which is how the choices last.
    QCOMPARE(second, first);
    QVERIFY(onlyName);
    QVERIFY(commented);
    QVERIFY(enabled);
    QCOMPARE(comment, QStringLiteral("kept"));
    QVERIFY(f.prompter.saveAsked.isEmpty());
    // Diveriv.txt is the name a first save starts from; its absence shows that nothing was written
    // under it.
    QVERIFY(!QFile::exists(f.sandbox.home() + QStringLiteral("/Diveriv.txt")));
}

void ListingDialogTest::savesTheListing_data() {
    QTest::addColumn<bool>("onlyName");
    QTest::addColumn<bool>("withComment");
    QTest::addColumn<QString>("comment");     // empty: the text the dialog starts with
    QTest::addColumn<QByteArray>("expected"); // before the footer

    const QByteArray header =
        "DOS Name       Name                  Type            Size    RAM      "
        "Video License      Version";
    const QByteArray rule = "--------       ----                  ----            ----    ---      "
                            "----- -------      --------";
    const QList<QByteArray> onlyNames = {"A first.sfc    FIRST                ",
                                         "b second.smc   SECOND               "};
    // The no-break space must come out as its UTF-8 bytes C2 A0. Reading the box with
    // toPlainText() would lose it, since Qt turns it into an ordinary space there. In the rows,
    // version code 10 becomes 1.10 and RAM code 3 becomes 64 Kbit, that is 2^3 = 8 KB.
    QTest::newRow("all information, with a comment of two lines")
        << false << true << QStringLiteral("Made by a test\nsecond\u00A0line")
        << Lines({"Made by a test", "second\xC2\xA0line", "", header, rule,
                  "A first.sfc    FIRST                 LoROM/ROM       2 Mbit           PAL   "
                  "Tecmo        1.10",
                  "b second.smc   SECOND                LoROM/ROM       2 Mbit  64 Kbit  NTSC  "
                  "Nintendo     1.0"});
    // The file name fills 15 columns and the title 21: "A first.sfc" has 11 characters, so 4
    // spaces follow it.
    QTest::newRow("only name") << true << false << QString() << Lines(onlyNames);
    // Two empty lines follow the comment: the starting text ends in a newline, which makes an
    // empty second line, and one more separates the comment from the rows.
    QTest::newRow("only name, the comment as the dialog starts with it")
        << true << true << QString()
        << Lines(QList<QByteArray>{"Enter your comment here.", "", ""} + onlyNames);
}

void ListingDialogTest::savesTheListing() {
    QFETCH(bool, onlyName);
    QFETCH(bool, withComment);
    QFETCH(QString, comment);
    QFETCH(QByteArray, expected);
    Fixture f;
    // The rows follow the folder's file list, however the main list is sorted.
    test::WindowDriver(*f.main).list()->sortBy(0, Qt::DescendingOrder);
    ProgressWatch progress(*f.main);
    f.prompter.fileAnswers = {f.out};

    ListingDialog* form7 = f.open([&](ListingDialog& d) {
        if (onlyName)
            test::ListingControls(&d).Option2()->click();
        if (withComment)
            test::ListingControls(&d).Check9()->click();
        if (!comment.isEmpty())
            test::ListingControls(&d).Text1()->setPlainText(comment);
        test::ListingControls(&d).Command1()->click();
    });
    QVERIFY(form7 && !form7->isVisible());
    QCOMPARE(f.prompter.saveAsked.size(), 1);
    QCOMPARE(f.prompter.saveAsked.first().start, QStringLiteral("Diveriv.txt"));
    QCOMPARE(f.prompter.saveAsked.first().filter, kFilter);
    // value(0) gives an empty record when nothing was shown, where first() or [0] would need an
    // entry; on failure the unexpected message is printed.
    QVERIFY2(f.prompter.shown.isEmpty(), qPrintable(f.prompter.shown.value(0).text));
    QCOMPARE(test::Contents(f.out), expected + f.footer());
    // Exactly one entry, so the caption comes up once per save and isn't shown anew for each ROM.
    QCOMPARE(progress.captions, QStringList{"      Saving File..."});
    // The bar's range is the number of ROMs listed.
    QCOMPARE(progress.maximum, 2);
    // Where the designed caption, 4300 twips from the right and 1200 wide, ends.
    QVERIFY(Near(progress.captionRight, 3100));
    QVERIFY(Near(progress.barLeft, 3000));
    QVERIFY(test::WindowDriver(*f.main).progressCaption()->isHidden());
    QVERIFY(test::WindowDriver(*f.main).progressBar()->isHidden());
}

void ListingDialogTest::nextSaveStartsFromTheLastName() {
    Fixture f;
    const QString second = f.sandbox.folder(QStringLiteral("out")) + QStringLiteral("/again.txt");
    f.prompter.fileAnswers = {f.out, second};
    f.open([](ListingDialog& d) { test::ListingControls(&d).Command1()->click(); });
    f.open([](ListingDialog& d) { test::ListingControls(&d).Command1()->click(); });
    QCOMPARE(f.prompter.saveAsked.size(), 2);
    // The second dialog starts from the full path chosen the first time, not from Diveriv.txt.
    QCOMPARE(f.prompter.saveAsked.at(1).start, f.out);
    QCOMPARE(test::Contents(second), test::Contents(f.out));
}

void ListingDialogTest::cancelledSaveDialogWritesNothing() {
    Fixture f;
    ProgressWatch progress(*f.main);
    bool stayedOpen = false;
    f.open([&](ListingDialog& d) {
        // fileAnswers is empty in this test, and the prompter treats that as a cancel.
        test::ListingControls(&d).Command1()->click(); // the scripted save dialog is cancelled
        stayedOpen = d.isVisible();
    });
    QCOMPARE(f.prompter.saveAsked.size(), 1);
    QVERIFY(stayedOpen);
    // The progress controls may appear only once a file name has been chosen.
    QVERIFY(progress.captions.isEmpty());
    QVERIFY(f.prompter.shown.isEmpty());
    QCOMPARE(QDir(f.sandbox.folder(QStringLiteral("out"))).entryList(QDir::Files), QStringList());
    QVERIFY(!QFile::exists(f.sandbox.home() + QStringLiteral("/Diveriv.txt")));
}

void ListingDialogTest::savesTheRowsInAnotherFormat_data() {
    // The position in FormatList: 0 is the text listing, 1 CSV and 2 JSON Lines.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("CSV") << 1 << "Diveriv.csv"
                         << "CSV|*.csv|All Files|*.*"
                         << QByteArray(
                                "DOS Name,Name,Type,Size,RAM,Video,License,Version,Full name\r\n");
    QTest::newRow("JSON Lines") << 2 << "Diveriv.jsonl"
                                << "JSON Lines|*.jsonl|All Files|*.*"
                                << QByteArray("{\"file_name\": \"A first.sfc\", ");
}

void ListingDialogTest::savesTheRowsInAnotherFormat() {
    QFETCH(int, index);
    QFETCH(QString, start);
    QFETCH(QString, filter);
    QFETCH(QByteArray, firstLine);
    Fixture f;
    // Still named list.txt: the format comes from the list in the dialog, not from the extension
    // of the chosen name.
    f.prompter.fileAnswers = {f.out};
    // Starts as true, so the check after the dialog fails if the steps never ran.
    bool commentOffered = true;
    f.open([&](ListingDialog& d) {
        QCOMPARE(test::ListingControls(&d).FormatList()->currentText(),
                 QStringLiteral("Text")); // the default
        // Checked before the format changes, so the comment is selected but disabled when saving.
        // It must then stay out of the file, as the last check on the saved text confirms.
        test::ListingControls(&d).Check9()->click();
        test::ListingControls(&d).FormatList()->setCurrentIndex(index);
        commentOffered = test::ListingControls(&d).Check9()->isEnabled() ||
                         test::ListingControls(&d).Text1()->isEnabled();
        test::ListingControls(&d).Command1()->click();
    });
    QVERIFY(!commentOffered);
    QCOMPARE(f.prompter.saveAsked.first().start, start);
    QCOMPARE(f.prompter.saveAsked.first().filter, filter);
    const QByteArray saved = test::Contents(f.out);
    QVERIFY2(saved.startsWith(firstLine), saved.constData());
    // These formats give each ROM's full path, which the rows of the text listing leave out.
    QVERIFY(saved.contains(QFile::encodeName(f.folder) + "/A first.sfc"));
    QVERIFY(!saved.contains("Enter your comment"));

    // Back to the text listing, the comment is offered again as it was left.
    f.prompter.fileAnswers = {f.out};
    f.open([&](ListingDialog& d) {
        // Set explicitly, because the reopened dialog still has the format of the first save.
        test::ListingControls(&d).FormatList()->setCurrentIndex(0);
        commentOffered = test::ListingControls(&d).Check9()->isEnabled() &&
                         test::ListingControls(&d).Text1()->isEnabled();
    });
    QVERIFY(commentOffered);
}

// The ways in which a save is made to fail; each is prepared in the switch of the test below and
// travels through the data table as an int.
enum class SaveFailure { RomGone, FolderMissing, Fifo, ReadOnly };

void ListingDialogTest::failureLeavesTheExistingFile_data() {
    QTest::addColumn<int>("failure");
    // {roms} and {out} stand for paths that exist only once the Fixture is built, and the test
    // puts them in. The numbers are Linux errno values.
    QTest::addColumn<QString>("message");

    QTest::newRow("ROM file gone since the list was read")
        << int(SaveFailure::RomGone)
        << "Error when reading {roms}/b second.smc Error code = 2(No such file or directory)";
    QTest::newRow("folder of the listing missing")
        << int(SaveFailure::FolderMissing)
        << "Error when writing {out} Error code = 2(No such file or directory)";
    // A FIFO picked in the file dialog is no document: it is neither replaced nor written to.
    QTest::newRow("FIFO") << int(SaveFailure::Fifo)
                          << "Error when writing {out} Error code = 95(Operation not supported)";
    QTest::newRow("file without write permission")
        << int(SaveFailure::ReadOnly)
        << "Error when writing {out} Error code = 13(Permission denied)";
}

void ListingDialogTest::failureLeavesTheExistingFile() {
    QFETCH(int, failure);
    QFETCH(QString, message);
    Fixture f;
    QFile earlier(f.out);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    // The content that must survive every failure. It is closed before the switch, so the text is
    // on disk before permissions change or the save begins.
    earlier.write("earlier listing");
    earlier.close();
    QString target = f.out;
    switch (SaveFailure(failure)) {
    case SaveFailure::RomGone:
        // The file list still names it: it re-reads the folder only on a refresh.
        QVERIFY(QFile::remove(f.folder + QStringLiteral("/b second.smc")));
        break;
    case SaveFailure::FolderMissing:
        // Here the target is another path, and the earlier file only has to be left alone.
        target = f.sandbox.home() + QStringLiteral("/gone/list.txt");
        break;
    case SaveFailure::Fifo:
        target = QFileInfo(f.out).path() + QStringLiteral("/pipe.txt");
        // Opening a FIFO for writing blocks until something reads from it, so a save that tried to
        // open it would hang the test instead of failing it.
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        break;
    case SaveFailure::ReadOnly:
        // Only the file loses its write permission. Its folder stays writable, so replacing the
        // file by a rename would still succeed; the refusal has to come from looking at the file's
        // own permissions.
        QVERIFY(QFile::setPermissions(f.out, QFile::ReadOwner));
        break;
    }
    f.prompter.fileAnswers = {target};

    f.open([](ListingDialog& d) { test::ListingControls(&d).Command1()->click(); });
    QCOMPARE(f.prompter.shown.size(), 1);
    // {out} becomes the target of this row, which for two of the four failures is not the earlier
    // file.
    message.replace(QStringLiteral("{roms}"), f.folder).replace(QStringLiteral("{out}"), target);
    // Write permission is given back before the remaining checks, since a failing one leaves the
    // function at once.
    QVERIFY(QFile::setPermissions(f.out, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(f.prompter.shown.first().text, message);
    QCOMPARE(f.prompter.shown.first().title, QStringLiteral("Error"));
    QCOMPARE(f.prompter.shown.first().style, MessageStyle::Critical);
    QCOMPARE(test::Contents(f.out), QByteArray("earlier listing"));
    // Catches a partial file left next to the listing. The FIFO doesn't appear here, because QDir
    // counts it as a system entry and not among Files.
    QCOMPARE(QDir(f.sandbox.folder(QStringLiteral("out"))).entryList(QDir::Files),
             QStringList{"list.txt"});
    // A failed save must put the progress controls away just as a successful one does.
    QVERIFY(test::WindowDriver(*f.main).progressCaption()->isHidden());
    QVERIFY(test::WindowDriver(*f.main).progressBar()->isHidden());
}

QTEST_MAIN(ListingDialogTest)
#include "ListingDialogTest.moc"
