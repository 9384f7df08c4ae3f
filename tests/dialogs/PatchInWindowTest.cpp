// File > "Apply patch..." and Tools > "Create patch..." in the real window, answered by the
// scripted prompter; and the mark of a ROM that Run patches.
#include "browser/RomListView.h"
#include "patch/BpsCreator.h"
#include "patch/IpsPatch.h"
#include "patch/Patch.h"
#include "shell/MainWindow.h"
#include "support/Fixtures.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QDir>
#include <QTest>
#include <QTreeView>

using namespace cartolux;

namespace {

// Runs the patch commands against a real window and checks what was asked, what was said and which
// bytes ended up on disk. A Window starts with one ROM, game.sfc, and keeps its bytes and a
// changed copy in memory to build patches from. A test writes its patch or modified ROM, selects a
// row, queues the file dialogs' answers in the prompter and triggers the menu action. After a
// command that changes the folder, the list has to be waited for before its rows are looked at
// again.
ByteView View(const QByteArray& bytes) {
    // The view is made from a pointer into bytes, so the array has to live and stay unchanged
    // while the view is used. View(other + "x") below holds because a temporary lives to the end
    // of the full expression, past the MakeBps call.
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size())};
}

// Hidden files are listed too, so a leftover whose name starts with a dot would also fail a
// comparison with the expected names.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The order of the members matters: sandbox comes before the two folders made from it, and
// prompter before the window that is constructed with it, so the window is destroyed first.
struct Window {
    test::Sandbox sandbox;
    QString roms = sandbox.folder(QStringLiteral("roms"));
    QString patches = sandbox.folder(QStringLiteral("patches"));
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> main;
    QByteArray rom;
    QByteArray target;

    Window() {
        test::WriteRom(roms, QStringLiteral("game.sfc"), {.title = "GAME"});
        rom = test::ReadAll(roms + QStringLiteral("/game.sfc"));
        target = rom;
        // Nine bytes are replaced by the nine letters of TRANSLATE, so the target differs from the
        // ROM in content but not in size.
        target.replace(0x1234, 9, "TRANSLATE");
        // Entered before the window is constructed, so that it loads this folder.
        sandbox.enter(roms);
        main = std::make_unique<MainWindow>(prompter);
        main->Form1_Load();
        QVERIFY(test::WaitForRomList(*main));
        main->show();
    }

    QTreeView* details() const { return test::WindowDriver(*main).details(); }

    // Compares the text of the first column and gives an invalid index when no row has the name.
    // An index is good only until the list is read again, so the tests ask for it after
    // WaitForRomList.
    QModelIndex indexOf(const QString& name) const {
        QAbstractItemModel* rows = details()->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->index(row, 0).data().toString() == name)
                return rows->index(row, 0);
        return {};
    }

    void select(const QString& name) { details()->setCurrentIndex(indexOf(name)); }
    void trigger(const QString& action) { main->findChild<QAction*>(action)->trigger(); }
};

} // namespace

class PatchInWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void applyPatchWritesANewFileAndSaysWhatWasChecked();
    void applyPatchRefusedWritesNothing_data();
    void applyPatchRefusedWritesNothing();
    void createPatchByTheChosenName();
    void aRomWithAPatchBesideItIsMarked();
};

void PatchInWindowTest::applyPatchWritesANewFileAndSaysWhatWasChecked() {
    Window w;
    test::WriteBytes(w.patches, QStringLiteral("fix.bps"), MakeBps(View(w.rom), View(w.target)));
    w.select(QStringLiteral("game.sfc"));
    // The answers are used in order: the first for the open dialog, the second for the save
    // dialog.
    w.prompter.fileAnswers = {w.patches + QStringLiteral("/fix.bps"),
                              w.roms + QStringLiteral("/fix.sfc")};
    w.main->menuAction(&MainWindow::ApplyPatchToSelected)->trigger();
    QCOMPARE(w.prompter.openAsked.size(), 1);
    QCOMPARE(w.prompter.openAsked[0].filter,
             QStringLiteral("Patches|*.ips;*.bps;*.ups|All Files|*.*"));
    QCOMPARE(w.prompter.saveAsked.size(), 1);
    // The patch's name with the ROM's extension, in the ROM's folder.
    QCOMPARE(w.prompter.saveAsked[0].start, w.roms + QStringLiteral("/fix.sfc"));
    QCOMPARE(w.prompter.shown.size(), 1);
    QVERIFY2(w.prompter.shown[0].text.contains("BPS: source and target CRC32 match"),
             qPrintable(w.prompter.shown[0].text));
    QCOMPARE(w.prompter.shown[0].style, MessageStyle::Information);
    QCOMPARE(test::ReadAll(w.roms + QStringLiteral("/fix.sfc")), w.target);
    // The patch goes into a new file, and the ROM it was applied to keeps its bytes.
    QCOMPARE(test::ReadAll(w.roms + QStringLiteral("/game.sfc")), w.rom);
    QVERIFY(test::WaitForRomList(*w.main));
    QVERIFY(w.indexOf(QStringLiteral("fix.sfc")).isValid());
    // The list read again keeps the ROM the patch went on selected.
    QCOMPARE(test::WindowDriver(*w.main).list()->selectedName(), std::string("game.sfc"));
}

void PatchInWindowTest::applyPatchRefusedWritesNothing_data() {
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QString>("reason");
    const QByteArray other(0x8000, '\x33');
    // A well-formed BPS patch, made from a source that is not game.sfc, so it has to be refused
    // for its source and not for its format.
    const PatchBytes wrong = MakeBps(View(other), View(other + "x"));
    QTest::newRow("another ROM's patch")
        << QByteArray(reinterpret_cast<const char*>(wrong.data()), qsizetype(wrong.size()))
        << "not the source of";
    QTest::newRow("no patch at all") << QByteArray("just text") << "not a BPS, UPS or IPS";
}

void PatchInWindowTest::applyPatchRefusedWritesNothing() {
    QFETCH(QByteArray, patch);
    QFETCH(QString, reason);
    Window w;
    test::WriteBytes(w.patches, QStringLiteral("fix.bps"), {patch.begin(), patch.end()});
    w.select(QStringLiteral("game.sfc"));
    // A place to save is queued although a refusal is expected: a patch accepted by mistake would
    // then leave fix.sfc behind, and the folder listing would show it.
    w.prompter.fileAnswers = {w.patches + QStringLiteral("/fix.bps"),
                              w.roms + QStringLiteral("/fix.sfc")};
    w.main->menuAction(&MainWindow::ApplyPatchToSelected)->trigger();
    QCOMPARE(w.prompter.shown.size(), 1);
    QCOMPARE(w.prompter.shown[0].title, QStringLiteral("Warning"));
    QVERIFY2(w.prompter.shown[0].text.contains(reason), qPrintable(w.prompter.shown[0].text));
    QCOMPARE(Entries(w.roms), QStringList{"game.sfc"});

    // The warning is cleared first, so that the check for no message is about the cancelled dialog
    // alone.
    w.prompter.shown.clear();
    w.prompter.fileAnswers = {std::nullopt}; // a cancelled open dialog
    w.main->menuAction(&MainWindow::ApplyPatchToSelected)->trigger();
    QVERIFY(w.prompter.shown.isEmpty());
}

void PatchInWindowTest::createPatchByTheChosenName() {
    Window w;
    const QString modified = w.patches + QStringLiteral("/game v2.sfc");
    test::WriteBytes(w.patches, QStringLiteral("game v2.sfc"), {w.target.begin(), w.target.end()});
    w.select(QStringLiteral("game.sfc"));
    // The name offered ends in .bps and the answer in .ips. The message has to start with IPS,
    // which shows that the chosen name decides the format.
    w.prompter.fileAnswers = {modified, w.patches + QStringLiteral("/made.ips")};
    w.main->menuAction(&MainWindow::CreatePatchFromSelected)->trigger();
    QCOMPARE(w.prompter.openAsked.size(), 1);
    QVERIFY(w.prompter.openAsked[0].filter.startsWith(QStringLiteral("ROM images|*.smc;")));
    QCOMPARE(w.prompter.saveAsked.size(), 1);
    QCOMPARE(w.prompter.saveAsked[0].start, w.patches + QStringLiteral("/game v2.bps"));
    QCOMPARE(w.prompter.shown.size(), 1);
    QVERIFY2(w.prompter.shown[0].text.startsWith("IPS: "), qPrintable(w.prompter.shown[0].text));
    const QByteArray made = test::ReadAll(w.patches + QStringLiteral("/made.ips"));
    std::string problem;
    // Proves the patch by using it: applied to the original ROM it has to give the modified one
    // back, byte for byte.
    const std::optional<PatchBytes> applied = ApplyPatch(View(made), View(w.rom), problem);
    QVERIFY2(applied, problem.c_str());
    QVERIFY(QByteArray(reinterpret_cast<const char*>(applied->data()),
                       qsizetype(applied->size())) == w.target);
    QVERIFY(test::WaitForRomList(*w.main));
    QCOMPARE(test::WindowDriver(*w.main).list()->selectedName(), std::string("game.sfc"));
}

void PatchInWindowTest::aRomWithAPatchBesideItIsMarked() {
    Window w;
    test::WriteRom(w.roms, QStringLiteral("other.sfc"), {.title = "OTHER"});
    // The patch has the ROM's base name and lies in the same folder, which is what marks game.sfc
    // and leaves other.sfc plain. Both files appear after the first load, so the list has to be
    // refreshed.
    test::WriteBytes(w.roms, QStringLiteral("game.bps"), MakeBps(View(w.rom), View(w.target)));
    w.main->menuAction(&MainWindow::Refresh)->trigger();
    QVERIFY(test::WaitForRomList(*w.main));
    const QModelIndex patched = w.indexOf(QStringLiteral("game.sfc"));
    const QModelIndex plain = w.indexOf(QStringLiteral("other.sfc"));
    QCOMPARE(patched.data(Qt::ToolTipRole).toString(),
             QStringLiteral("Run applies the patch game.bps"));
    QVERIFY(plain.data(Qt::ToolTipRole).isNull());
    // QIcon has no comparison, so both icons are drawn at 16 by 16 and their pixels compared.
    const auto image = [](const QModelIndex& index) {
        return index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    };
    QVERIFY(image(patched) != image(plain));
}

QTEST_MAIN(PatchInWindowTest)
#include "PatchInWindowTest.moc"
