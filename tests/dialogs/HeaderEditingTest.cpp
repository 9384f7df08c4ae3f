// Write and Clean Header pressed in the real ROM info dialog over files of the real main
// window, compared byte for byte with what the file held before.
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "dialogs/DumpBox.h"
#include "dialogs/RomInfoDialog.h"
#include "shell/MainWindow.h"
#include "support/Fixtures.h"
#include "support/ModalDialog.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <sys/stat.h>

using namespace cartolux;

namespace {

// Presses Write (Command2) or Clean Header (Command3) in the ROM info dialog and checks every byte
// of the file afterwards. Editor writes game.smc, keeps its bytes in before, loads the window and
// selects the only row; edit() then runs a test's steps inside the open dialog. Tests of a
// successful change patch a copy of before with the bytes that may differ, so a stray write
// anywhere else fails. Tests of a refusal expect one message and the file unchanged. Answers to
// questions must be scripted before edit() is called.
struct Editor {
    test::Sandbox sandbox;
    // Initialisers run in the order of declaration: folder needs sandbox and path needs folder, so
    // these three cannot be reordered.
    QString folder = sandbox.folder(QStringLiteral("roms"));
    QString path = folder + QStringLiteral("/game.smc");
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> main;
    QByteArray before;

    explicit Editor(const RomRecipe& recipe, mode_t mode = 0644) {
        test::WriteBytes(folder, QStringLiteral("game.smc"), test::NoisyRomImage(recipe));
        ::chmod(QFile::encodeName(path).constData(), mode);
        // Taken after the file is written but before the window opens it, so a change made by
        // merely loading the list would show up as well. The mode is set earlier still, so the
        // window meets a read-only file as read-only from the start.
        before = test::ReadAll(path);
        sandbox.enter(folder);
        main = std::make_unique<MainWindow>(prompter);
        main->Form1_Load();
        QVERIFY(test::WaitForRomList(*main));
        main->show();
        test::WindowDriver(*main).selectRow(0);
    }

    // Opens Tools > ROM..., runs the steps in the open dialog, then presses OK.
    void edit(const std::function<void(RomInfoDialog*)>& steps) {
        QVERIFY(test::WhileModal(
            main.get(), QStringLiteral("Form5"), [&] { main->mnuToolsItem(0); },
            [&](QDialog*) {
                // The callback's argument is a plain QDialog; the driver gives the same form as a
                // RomInfoDialog, which the steps need to reach its controls.
                RomInfoDialog* dialog = test::WindowDriver(*main).romInfo();
                steps(dialog);
                QVERIFY(dialog->isVisible()); // neither button closes it
            }));
    }

    QByteArray now() const { return test::ReadAll(path); }
};

// Replaces exactly as many bytes as value has, so the length and all later offsets stay the same.
// The range must lie inside bytes, or the array would grow.
void Put(QByteArray& bytes, qsizetype offset, const QByteArray& value) {
    bytes.replace(offset, value.size(), value);
}

QByteArray CleanBlock() {
    // The length 4 must be given: the second byte is zero, and without it the text would end after
    // one byte. 4 and 508 make up the 512 bytes of the copier header.
    return QByteArray("\x08\x00\xFC\x01", 4) + QByteArray(508, '\0');
}

} // namespace

class HeaderEditingTest final : public QObject {
    Q_OBJECT

private slots:
    void writeStoresTheControls();
    void writeWithoutChangesKeepsTheCodes_data();
    void writeWithoutChangesKeepsTheCodes();
    void replacedFileIsRefused_data();
    void replacedFileIsRefused();
    void guessedPlaceIsRefused_data();
    void guessedPlaceIsRefused();
    void writeRefusalsKeepEveryByte_data();
    void writeRefusalsKeepEveryByte();
    void cleanAsksFirst_data();
    void cleanAsksFirst();
    void cleanRefusalsAskNothing_data();
    void cleanRefusalsAskNothing();
};

void HeaderEditingTest::writeStoresTheControls() {
    Editor e({.copierHeader = true, .title = "OLD", .licenseeByte = 0x33, .makerCode = "A4"});
    QString titleAfter;
    QString dumpAfter;
    e.edit([&](RomInfoDialog* d) {
        test::RomInfoControls(d).Text1()->setText(QStringLiteral("abc"));
        test::RomInfoControls(d).newRS()->setCurrentIndex(5);
        test::RomInfoControls(d).newRT()->setCurrentIndex(8);
        test::RomInfoControls(d).newRM()->setCurrentIndex(2);
        test::RomInfoControls(d).newVideo()->setCurrentIndex(13);
        test::RomInfoControls(d).Combo1()->setCurrentIndex(33);
        test::RomInfoControls(d).Text2()->setText(QStringLiteral("99"));
        // The dump is read before the click and compared after it: Write does not refresh it while
        // the dialog stays open.
        const QString dump = test::RomInfoControls(d).Text3()->text();
        test::RomInfoControls(d).Command2()->click();
        titleAfter = test::RomInfoControls(d).Text1()->text();
        QCOMPARE(test::RomInfoControls(d).Text3()->text(), dump);
    });
    QVERIFY(e.prompter.shown.isEmpty());
    QByteArray expected = e.before;
    // 0x81C0 is the title's place 0x7FC0 moved on by the 0x200 bytes of the copier header. "abc"
    // is stored in capitals and padded with 18 spaces to 21 characters.
    Put(expected, 0x81C0, QByteArray("ABC") + QByteArray(18, ' '));
    // Six bytes from 0x81D6 to 0x81DB, the last being the version: 99 is 0x63. Nothing else is
    // patched, so the maker code and the checksum must stay as they were.
    Put(expected, 0x81C0 + 0x16, QByteArray("\xF6\x0D\x02\x0D\x33\x63", 6));
    QCOMPARE(e.now(), expected);
    // The dialog keeps what it showed; the file's row shows what it holds now, without F5.
    QCOMPARE(titleAfter, QStringLiteral("abc"));
    // Column 1 of the row holds the title with its padding, read from the file again after the
    // write.
    QCOMPARE(test::WindowDriver(*e.main).list()->rows()->index(0, 1).data().toString(),
             QStringLiteral("ABC                  "));
}

void HeaderEditingTest::writeWithoutChangesKeepsTheCodes_data() {
    QTest::addColumn<RomRecipe>("recipe");
    // Codes no list holds: the lists show their fallback entries ("2 Mbit", "ROM", "No License").
    QTest::newRow("unlisted codes") << RomRecipe{.typeCode = 0x06,
                                                 .romSizeCode = 0x07,
                                                 .sramSizeCode = 0x02,
                                                 .countryCode = 0x01,
                                                 .licenseeByte = 0x02,
                                                 .versionCode = 7};
    // The list shows the licensee of the maker code, "No License" for "0A".
    QTest::newRow("extended licensee") << RomRecipe{.licenseeByte = 0x33, .makerCode = "0A"};
}

// Only the title is normalised; every list left alone writes back the byte the file has.
void HeaderEditingTest::writeWithoutChangesKeepsTheCodes() {
    QFETCH(RomRecipe, recipe);
    // Set for each row, so that a write is sure to leave a visible trace even though no control is
    // touched.
    recipe.title = "lower case";
    Editor e(recipe);
    e.edit([](RomInfoDialog* d) { test::RomInfoControls(d).Command2()->click(); });
    QVERIFY(e.prompter.shown.isEmpty());
    QByteArray expected = e.before;
    // Without a copier header the title is at 0x7FC0. Ten characters and 11 spaces make 21.
    Put(expected, 0x7FC0, QByteArray("LOWER CASE") + QByteArray(11, ' '));
    QCOMPARE(e.now(), expected);
}

void HeaderEditingTest::replacedFileIsRefused_data() {
    QTest::addColumn<bool>("clean");
    QTest::addColumn<bool>("viaLink");
    QTest::newRow("Write, a link to another file") << false << true;
    QTest::newRow("Write, another file renamed over it") << false << false;
    QTest::newRow("Clean Header, a link to another file") << true << true;
    QTest::newRow("Clean Header, another file renamed over it") << true << false;
}

// The file shown is moved away while the dialog is open and another takes its name: nothing is
// written into the other file.
void HeaderEditingTest::replacedFileIsRefused() {
    QFETCH(bool, clean);
    QFETCH(bool, viaLink);
    Editor e({.copierHeader = true, .title = "SHOWN"});
    // Kept outside the folder the window lists, so the list has no row for it.
    const QString other =
        e.sandbox.folder(QStringLiteral("elsewhere")) + QStringLiteral("/other.smc");
    // The recipe differs from the shown file's only in the title, so the refusal has to notice
    // that it is another file, not merely one of another shape.
    test::WriteBytes(QFileInfo(other).path(), QStringLiteral("other.smc"),
                     test::NoisyRomImage({.copierHeader = true, .title = "OTHER"}));
    const QByteArray otherBefore = test::ReadAll(other);
    const QString moved = e.folder + QStringLiteral("/moved.smc");
    // If Clean Header did ask its question, this answer would let it go on. One message of the
    // Information style at the end shows that the refusal came without asking.
    e.prompter.answers = {MessageAnswer::Ok};
    e.edit([&](RomInfoDialog* d) {
        // The rename has to come first: neither QFile::link nor QFile::copy replaces a file that
        // exists.
        QVERIFY(QFile::rename(e.path, moved));
        QVERIFY(viaLink ? QFile::link(other, e.path) : QFile::copy(other, e.path));
        // Gives Write something to store, so a write that went through would alter the bytes.
        test::RomInfoControls(d).Text1()->setText(QStringLiteral("CHANGED"));
        (clean ? test::RomInfoControls(d).Command3() : test::RomInfoControls(d).Command2())
            ->click();
    });
    QCOMPARE(e.prompter.shown.size(), 1);
    QCOMPARE(e.prompter.shown[0].text,
             QStringLiteral("File '%1' was not changed: it was replaced, moved or changed in size "
                            "since it was read")
                 .arg(e.path));
    QCOMPARE(e.prompter.shown[0].style, MessageStyle::Information);
    QCOMPARE(test::ReadAll(other), otherBefore);
    // Reading through the path gives the other file in both cases, by the link or as the copy.
    // With the moved original checked below, no file involved may have changed.
    QCOMPARE(test::ReadAll(e.path), otherBefore);
    QCOMPARE(test::ReadAll(moved), e.before);
}

void HeaderEditingTest::guessedPlaceIsRefused_data() {
    QTest::addColumn<bool>("clean");
    QTest::newRow("Write") << false;
    QTest::newRow("Clean Header") << true;
}

// Byte 299 of a file without a copier header is 0: the editor shows what it reads 512 bytes too
// far, and neither button writes there.
void HeaderEditingTest::guessedPlaceIsRefused() {
    QFETCH(bool, clean);
    Editor e({.mapping = Mapping::HiROM, .title = "ZERO AT 299"});
    // Only byte 299 changes and the length stays, so the size still says there is no copier
    // header.
    std::vector<std::uint8_t> bytes(e.before.begin(), e.before.end());
    bytes[299] = 0;
    test::WriteBytes(e.folder, QStringLiteral("game.smc"), bytes);
    // The snapshot made by Editor lacks the zeroed byte, so it is taken again before the dialog
    // opens.
    e.before = e.now();
    e.prompter.answers = {MessageAnswer::Ok};
    e.edit([&](RomInfoDialog* d) {
        (clean ? test::RomInfoControls(d).Command3() : test::RomInfoControls(d).Command2())
            ->click();
    });
    QCOMPARE(e.prompter.shown.size(), 1);
    QCOMPARE(e.prompter.shown[0].text,
             QStringLiteral("File '%1' was not changed: its size says it has no copier header, "
                            "but byte 299 says it has one")
                 .arg(e.path));
    QCOMPARE(e.now(), e.before);
}

void HeaderEditingTest::writeRefusalsKeepEveryByte_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("message"); // %1: the file's path
    QTest::addColumn<QString>("title");
    // The version is valid here and the file is writable in the next row, so each row has a single
    // reason to be refused.
    QTest::newRow("read-only") << 0444 << "1"
                               << "File '%1' is Read-only"
                               << "Warning";
    QTest::newRow("version abc") << 0644 << "abc"
                                 << "File '%1' was not changed: the version must be a whole "
                                    "number from 0 to 255"
                                 << "Warning";
}

void HeaderEditingTest::writeRefusalsKeepEveryByte() {
    QFETCH(int, mode);
    QFETCH(QString, version);
    QFETCH(QString, message);
    QFETCH(QString, title);
    Editor e({.title = "GAME"}, static_cast<mode_t>(mode));
    e.edit([&](RomInfoDialog* d) {
        // A changed title makes a write visible: refusing the version must also keep the other
        // controls from being stored.
        test::RomInfoControls(d).Text1()->setText(QStringLiteral("OTHER"));
        test::RomInfoControls(d).Text2()->setText(version);
        test::RomInfoControls(d).Command2()->click();
    });
    QCOMPARE(e.prompter.shown.size(), 1);
    QCOMPARE(e.prompter.shown[0].text, message.arg(e.path));
    QCOMPARE(e.prompter.shown[0].title, title);
    QCOMPARE(e.prompter.shown[0].style, MessageStyle::Information);
    QCOMPARE(e.now(), e.before);
}

void HeaderEditingTest::cleanAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleaned");
    QTest::newRow("OK") << int(MessageAnswer::Ok) << true;
    QTest::newRow("Cancel") << int(MessageAnswer::Cancel) << false;
}

void HeaderEditingTest::cleanAsksFirst() {
    QFETCH(int, answer);
    QFETCH(bool, cleaned);
    Editor e({.copierHeader = true, .title = "GAME"});
    e.prompter.answers = {static_cast<MessageAnswer>(answer)};
    QString dumpBefore;
    QString dumpAfter;
    e.edit([&](RomInfoDialog* d) {
        dumpBefore = test::RomInfoControls(d).Text3()->text();
        test::RomInfoControls(d).Command3()->click();
        dumpAfter = test::RomInfoControls(d).Text3()->text();
    });
    QCOMPARE(e.prompter.shown.size(), 1);
    QCOMPARE(e.prompter.shown[0].text,
             QStringLiteral("Cleaning the Header will erase all header info!"));
    QCOMPARE(e.prompter.shown[0].title, QStringLiteral("Warning"));
    // The style tells a question that waits for a decision from the refusals, which come as
    // Information.
    QCOMPARE(e.prompter.shown[0].style, MessageStyle::Question);
    // On OK the first 512 bytes become the clean block and everything from byte 512 on is kept; on
    // Cancel the whole file is kept.
    QCOMPARE(e.now(), cleaned ? CleanBlock() + e.before.mid(512) : e.before);
    // The dump keeps the old bytes even after a successful clean, as it does after Write.
    QCOMPARE(dumpAfter, dumpBefore);
}

void HeaderEditingTest::cleanRefusalsAskNothing_data() {
    QTest::addColumn<bool>("copierHeader");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    // This file has a copier header and the next one is writable, so again only one thing stands
    // in the way in each row.
    QTest::newRow("read-only") << true << 0444 << "File '%1' is Read-only";
    QTest::newRow("no copier header")
        << false << 0644 << "File '%1' was not changed: it has no copier header";
}

void HeaderEditingTest::cleanRefusalsAskNothing() {
    QFETCH(bool, copierHeader);
    QFETCH(int, mode);
    QFETCH(QString, message);
    // No answer is scripted: the checks come before the question, so the user is not asked to
    // confirm something that will be refused.
    Editor e({.copierHeader = copierHeader, .title = "GAME"}, static_cast<mode_t>(mode));
    e.edit([](RomInfoDialog* d) { test::RomInfoControls(d).Command3()->click(); });
    QCOMPARE(e.prompter.shown.size(), 1);
    QCOMPARE(e.prompter.shown[0].text, message.arg(e.path));
    QCOMPARE(e.prompter.shown[0].title, QStringLiteral("Warning"));
    QCOMPARE(e.prompter.shown[0].style, MessageStyle::Information);
    QCOMPARE(e.now(), e.before);
}

QTEST_MAIN(HeaderEditingTest)
#include "HeaderEditingTest.moc"
