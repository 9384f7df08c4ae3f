// File > Save without / with copier header...: what the user is told once the new file is
// there, or is not.
#include "dialogs/CopierHeaderSave.h"

#include "support/Fixtures.h"
#include "support/ScriptedPrompter.h"
#include "widgets/BackgroundWait.h"

#include <QTemporaryDir>
#include <QTest>

using namespace cartolux;

// Runs one save per data row on a fresh temporary folder holding game.smc and compares what the
// scripted prompter recorded with the row's message. The image has a copier header in every row,
// so Strip has one to take off and Add meets one already there; only the NSRT bytes vary.
class CopierHeaderSaveTest final : public QObject {
    Q_OBJECT

private slots:
    void whatTheUserIsTold_data();
    void whatTheUserIsTold();
};

void CopierHeaderSaveTest::whatTheUserIsTold_data() {
    QTest::addColumn<bool>("nsrt");
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("message"); // {out} is the file chosen; empty: nothing shown
    QTest::newRow("strip") << false << int(CopierHeaderChange::Strip) << "";
    QTest::newRow("strip, NSRT data")
        << true << int(CopierHeaderChange::Strip)
        << "File '{out}' was written; the NSRT data at 0x1E8 of its copier header went with the "
           "header";
    QTest::newRow("add to one that has one")
        << false << int(CopierHeaderChange::Add)
        << "File '{in}' already has a copier header: its size is 512 bytes over whole kilobytes";
}

void CopierHeaderSaveTest::whatTheUserIsTold() {
    QFETCH(bool, nsrt);
    QFETCH(int, change);
    QFETCH(QString, message);
    QTemporaryDir dir;
    std::vector<std::uint8_t> bytes = BuildRomImage({.copierHeader = true});
    // 0x1E8 is 488, so the four letters fill bytes 488 to 491, inside the 512 bytes of the copier
    // header; the ROM data behind it stays as built.
    if (nsrt)
        std::copy_n("NSRT", 4, bytes.begin() + 0x1E8);
    test::WriteBytes(dir.path(), "game.smc", bytes);
    const QString out = dir.filePath("saved.sfc");
    test::ScriptedPrompter prompter;
    prompter.fileAnswers << out;
    BackgroundWait wait(nullptr);
    SaveWithCopierHeaderChange(prompter, wait, dir.path().toStdString() + "/", "game.smc",
                               CopierHeaderChange(change));
    // The folder's path is known only now, so the rows carry placeholders. An empty message stays
    // empty and stands for no box at all.
    message.replace("{out}", out).replace("{in}", dir.filePath("game.smc"));
    QCOMPARE(prompter.shown.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(prompter.shown.first().text, message);
        QCOMPARE(prompter.shown.first().title, QStringLiteral("Warning"));
    }
}

QTEST_MAIN(CopierHeaderSaveTest)
#include "CopierHeaderSaveTest.moc"
