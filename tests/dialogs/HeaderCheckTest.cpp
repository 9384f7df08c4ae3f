// The second opinion and the full header view in the window: the list's warning mark, the
// "Header check" lines, the Details tab, and saving a file without or with a copier header.
#include "browser/RomListView.h"
#include "dialogs/PropertiesDialog.h"
#include "dialogs/RomInfoDialog.h"
#include "shell/MainWindow.h"
#include "support/Fixtures.h"
#include "support/ModalDialog.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <functional>

using namespace cartolux;

namespace {

// Opens the main window on a folder of small ROM files and checks what the list and two dialogs
// say when the located header place and the second check disagree. misread.sfc is the sample that
// disagrees; plain.sfc and kana.sfc agree and must stay unmarked. Each test writes its files
// before it builds a Window, selects a row by name and looks at a dialog from a callback while it
// is open. The save tests script the prompter's answer first, then trigger the menu action and
// compare the files on disk.
constexpr auto kWarning = "Looks like HiROM without a copier header";

// Members are destroyed in reverse order, so the main window goes before the prompter and the
// sandbox it was built on. Keep main last.
struct Window {
    test::Sandbox sandbox;
    QString folder;
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> main;

    explicit Window(const QString& romFolder)
        : folder(romFolder) {
        sandbox.enter(folder);
        main = std::make_unique<MainWindow>(prompter);
        main->Form1_Load();
        // indexOf and select search the rows as they are at the call, so the list has to be filled
        // before a test goes on.
        QVERIFY(test::WaitForRomList(*main));
        main->show();
    }

    QAbstractItemModel* rows() const { return test::WindowDriver(*main).details()->model(); }

    // Compares the text shown in column 0. A name that is not listed gives an invalid index.
    QModelIndex indexOf(const QString& name) const {
        for (int row = 0; row < rows()->rowCount(); ++row)
            if (rows()->index(row, 0).data().toString() == name)
                return rows()->index(row, 0);
        return {};
    }

    void select(const QString& name) {
        test::WindowDriver(*main).details()->setCurrentIndex(indexOf(name));
    }

    void trigger(const QString& action) { main->findChild<QAction*>(action)->trigger(); }
    void run(WindowCommand command) { main->menuAction(command)->trigger(); }

    // The trigger is handed over as a callback instead of being run first, because look has to
    // examine the dialog while it is open. Callers put the result in QVERIFY, so a dialog that
    // could not be looked at fails the test.
    bool open(const QString& action, const QString& form,
              const std::function<void(QDialog*)>& look) {
        return test::WhileModal(
            main.get(), form, [&] { trigger(action); }, look);
    }
};

// A HiROM image whose byte 299 is zero, which the locator takes for a copier header.
void WriteMisreadRom(const QString& folder, const QString& name) {
    // 0x20000 bytes are 128 whole kilobytes, so the size says there is no copier header, while the
    // zero at byte 299 says there is one. Both are needed for the two opinions to differ.
    std::vector<std::uint8_t> bytes =
        BuildRomImage({.mapping = Mapping::HiROM, .title = "HIDDEN HIROM", .imageSize = 0x20000});
    bytes[299] = 0;
    test::WriteBytes(folder, name, bytes);
}

void WriteSamples(const QString& folder) {
    WriteMisreadRom(folder, "misread.sfc");
    test::WriteRom(folder, "plain.sfc", {.title = "PLAIN"});
    // "ｽｰﾊﾟｰ ﾃﾄﾘｽ" in JIS X 0201, a Japanese cartridge.
    test::WriteRom(folder, "kana.sfc",
                   {.title = "\xBD\xB0\xCA\xDF\xB0 \xC3\xC4\xD8\xBD", .countryCode = 0x00});
}

QString Value(QDialog* dialog, const QString& key) {
    auto* view = dialog->findChild<QScrollArea*>("DetailsView");
    auto* value = view->findChild<QLabel*>("Detail_" + key);
    // The marker text keeps a line that is missing apart from one that is there but empty.
    return value ? value->text() : QStringLiteral("<absent>");
}

} // namespace

class HeaderCheckTest final : public QObject {
    Q_OBJECT

private slots:
    void rowsThatDisagreeAreMarked();
    void realRomsMarkedAreTheSeven();
    void propertiesShowTheCheckAndDetails();
    void propertiesOfAnAgreeingFileLookAsBefore();
    void romInfoShowsTheCheck();
    void saveWithoutAndWithCopierHeader();
    void saveRefusedWritesNothing();
};

void HeaderCheckTest::rowsThatDisagreeAreMarked() {
    test::Sandbox files;
    const QString folder = files.folder("roms");
    WriteSamples(folder);
    Window w(folder);
    const QModelIndex misread = w.indexOf("misread.sfc");
    const QModelIndex plain = w.indexOf("plain.sfc");
    QVERIFY(misread.isValid() && plain.isValid());
    QCOMPARE(misread.data(Qt::ToolTipRole).toString(), QString::fromLatin1(kWarning));
    // Column 3 is asked as well as column 0: the warning has to appear wherever on the row the
    // mouse rests.
    QCOMPARE(misread.siblingAtColumn(3).data(Qt::ToolTipRole).toString(),
             QString::fromLatin1(kWarning));
    QVERIFY(!plain.data(Qt::ToolTipRole).isValid());
    // The mark is another picture; agreeing rows keep the one every row had.
    const auto icon = [](const QModelIndex& index) {
        // Icons cannot be compared directly, so both are drawn at the same size and compared as
        // images, pixel by pixel.
        return index.data(Qt::DecorationRole).value<QIcon>().pixmap(32).toImage();
    };
    QVERIFY(icon(misread) != icon(plain));
    QCOMPARE(icon(plain), icon(w.indexOf("kana.sfc")));
    // The columns stay those of the located place.
    QCOMPARE(misread.siblingAtColumn(3).data().toString(), QStringLiteral("LoROM/ROM"));
}

void HeaderCheckTest::realRomsMarkedAreTheSeven() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    Window w(folder);
    QStringList marked;
    for (int row = 0; row < w.rows()->rowCount(); ++row) {
        // Agreeing rows have no tooltip in this column, so a valid one is enough to count a row as
        // marked.
        const QModelIndex index = w.rows()->index(row, 0);
        if (index.data(Qt::ToolTipRole).isValid())
            marked << index.data().toString();
    }
    // The order is by character code, with capitals before small letters: BANKHIROM.sfc comes
    // before BANKHiROMFastROM.sfc because 'I' is 0x49 and 'i' is 0x69. The expected list must be
    // kept in that order.
    marked.sort();
    QCOMPARE(marked, (QStringList{"AUDIO.sfc", "Axel-F.sfc", "BANKHIROM.sfc",
                                  "BANKHiROMFastROM.sfc", "BANKHiROMSlowROM.sfc",
                                  "GreenSpace_745aab2.sfc", "HiColor1241DLair.sfc"}));
}

void HeaderCheckTest::propertiesShowTheCheckAndDetails() {
    test::Sandbox files;
    const QString folder = files.folder("roms");
    WriteSamples(folder);
    Window w(folder);
    w.select("misread.sfc");
    QVERIFY(w.open("mnuFileItem0", "Form4", [](QDialog* dialog) {
        auto* check = dialog->findChild<QLabel*>("HeaderCheck");
        QCOMPARE(check->text(), QString::fromLatin1(kWarning));
        // The label sits on a tab page that need not be the current one. isVisibleTo asks whether
        // it would show if its page did, which isVisible would deny for a page in the background.
        QVERIFY(check->isVisibleTo(dialog->findChild<QTabWidget*>("SSTab1")->widget(1)));
        auto* tabs = dialog->findChild<QTabWidget*>("SSTab1");
        QCOMPARE(tabs->tabText(2), QStringLiteral("Details"));
        // The title keeps its padding to 21 characters: 12 of text and 9 spaces.
        QCOMPARE(Value(dialog, "title"), QStringLiteral("HIDDEN HIROM         "));
        // The Details tab reports the HiROM header the second check found, while RType below still
        // says LoROM for the same file.
        QCOMPARE(Value(dialog, "mapping"), QStringLiteral("HiROM, SlowROM (0x21)"));
        QCOMPARE(Value(dialog, "headerCheck"), QString::fromLatin1(kWarning));
        // The ROM tab keeps what the located place says.
        QCOMPARE(dialog->findChild<QLabel*>("RType")->text(), QStringLiteral("LoROM/ROM"));
    }));

    w.select("kana.sfc");
    // The dialog is opened again on another file in the same window, so a warning left over from
    // misread.sfc would be noticed here.
    QVERIFY(w.open("mnuFileItem0", "Form4", [](QDialog* dialog) {
        auto* kana = dialog->findChild<QLabel*>("KanaTitle");
        QCOMPARE(kana->text().trimmed(), QStringLiteral("ｽｰﾊﾟｰ ﾃﾄﾘｽ"));
        QVERIFY(!kana->isHidden());
        QCOMPARE(Value(dialog, "katakanaTitle").trimmed(), QStringLiteral("ｽｰﾊﾟｰ ﾃﾄﾘｽ"));
        QVERIFY(dialog->findChild<QLabel*>("HeaderCheck")->isHidden());
        // Nothing stays of the file shown before.
        QCOMPARE(Value(dialog, "headerCheck"), QStringLiteral("<absent>"));
    }));
}

void HeaderCheckTest::propertiesOfAnAgreeingFileLookAsBefore() {
    test::Sandbox files;
    const QString folder = files.folder("roms");
    WriteSamples(folder);
    Window w(folder);
    w.select("plain.sfc");
    QVERIFY(w.open("mnuFileItem0", "Form4", [](QDialog* dialog) {
        QVERIFY(dialog->findChild<QLabel*>("HeaderCheck")->isHidden());
        QVERIFY(dialog->findChild<QLabel*>("KanaTitle")->isHidden());
        QCOMPARE(Value(dialog, "headerCheck"), QStringLiteral("<absent>"));
        QCOMPARE(Value(dialog, "title"), QStringLiteral("PLAIN                "));
    }));
}

void HeaderCheckTest::romInfoShowsTheCheck() {
    test::Sandbox files;
    const QString folder = files.folder("roms");
    WriteSamples(folder);
    Window w(folder);
    w.select("misread.sfc");
    QVERIFY(w.open("mnuToolsItem0", "Form5", [&](QDialog* dialog) {
        auto* check = dialog->findChild<QLabel*>("HeaderCheck");
        // This dialog puts a caption before the warning; the label of the same name in the
        // properties dialog holds the bare text.
        QCOMPARE(check->text(), "Header check: " + QString::fromLatin1(kWarning));
        QVERIFY(!check->isHidden());
    }));
    w.select("plain.sfc");
    QVERIFY(w.open("mnuToolsItem0", "Form5", [&](QDialog* dialog) {
        QVERIFY(dialog->findChild<QLabel*>("HeaderCheck")->isHidden());
    }));
}

void HeaderCheckTest::saveWithoutAndWithCopierHeader() {
    test::Sandbox files;
    const QString folder = files.folder("roms");
    const QString out = files.folder("out");
    test::WriteRom(folder, "headed.smc", {.copierHeader = true, .title = "HEADED"});
    Window w(folder);
    w.select("headed.smc");
    // The answer must be in place before the action runs, since the save asks for its file during
    // the trigger.
    w.prompter.fileAnswers = {out + "/headless.sfc"};
    w.run(&MainWindow::SaveWithoutCopierHeader);
    QCOMPARE(w.prompter.saveAsked.size(), 1);
    // Taking the header off suggests the same base name with .sfc; putting one on, further down,
    // suggests .smc.
    QCOMPARE(w.prompter.saveAsked[0].start, folder + "/headed.sfc");
    QVERIFY(w.prompter.shown.isEmpty());
    const QByteArray original = test::ReadAll(folder + "/headed.smc");
    // The new file must be the old one from byte 512 on, with nothing else changed.
    QCOMPARE(test::ReadAll(out + "/headless.sfc"), original.mid(512));

    test::WriteRom(folder, "bare.sfc", {.title = "BARE"});
    w.main->menuAction(&MainWindow::Refresh)->trigger(); // to list it
    QVERIFY(test::WaitForRomList(*w.main));
    QVERIFY(test::WaitForRomList(*w.main));
    w.select("bare.sfc");
    w.prompter.fileAnswers = {out + "/bare.smc"};
    w.run(&MainWindow::SaveWithCopierHeader);
    QCOMPARE(w.prompter.saveAsked.last().start, folder + "/bare.smc");
    // Only what follows the first 512 bytes is compared; the content of the added header is not
    // checked here.
    QCOMPARE(test::ReadAll(out + "/bare.smc").mid(512), test::ReadAll(folder + "/bare.sfc"));

    // A name that is taken is never suggested.
    test::WriteRom(folder, "headed.sfc", {.title = "TAKEN"});
    // With both headed.sfc and headed (2).sfc on disk, the first free suggestion is headed
    // (3).sfc.
    test::WriteRom(folder, "headed (2).sfc", {.title = "TAKEN"});
    w.select("headed.smc");
    // Cancelling is enough here: the suggested name is recorded when the question is asked, and no
    // file needs to be written.
    w.prompter.fileAnswers = {std::nullopt};
    w.run(&MainWindow::SaveWithoutCopierHeader);
    QCOMPARE(w.prompter.saveAsked.last().start, folder + "/headed (3).sfc");
}

void HeaderCheckTest::saveRefusedWritesNothing() {
    test::Sandbox files;
    const QString folder = files.folder("roms");
    test::WriteRom(folder, "bare.sfc", {.title = "BARE"});
    Window w(folder);
    w.select("bare.sfc");
    w.prompter.fileAnswers = {folder + "/copy.sfc"};
    w.run(&MainWindow::SaveWithoutCopierHeader); // it has no copier header to take off
    QCOMPARE(w.prompter.shown.size(), 1);
    QCOMPARE(w.prompter.shown[0].title, QStringLiteral("Warning"));
    QVERIFY(w.prompter.shown[0].text.contains("has no copier header"));
    QVERIFY(!QFile::exists(folder + "/copy.sfc"));

    w.prompter.fileAnswers = {std::nullopt}; // a cancelled save dialog
    w.run(&MainWindow::SaveWithCopierHeader);
    // Still the one message from the refusal above: a cancelled save says nothing.
    QCOMPARE(w.prompter.shown.size(), 1);
    // Hidden files are listed too, so a temporary file left behind under a dot name would also
    // fail this.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"bare.sfc"});
}

QTEST_MAIN(HeaderCheckTest)
#include "HeaderCheckTest.moc"
