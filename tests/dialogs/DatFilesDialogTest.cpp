// Tools > "DAT files...": Add takes several files at once, offered under the name of DAT files
// from the folder of the DATs listed; those that cannot be read are named in one message and
// the others are kept, in the order chosen.
#include "dialogs/DatFilesDialog.h"

#include "dat/DatLoad.h"
#include "dat/DatSetting.h"
#include "support/CollectionSet.h"
#include "support/Files.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace cartolux;

class DatFilesDialogTest final : public QObject {
    Q_OBJECT

private slots:
    void addsSeveralAtOnce();
    void aCancelledReadingListsWhatItLeft();
};

void DatFilesDialogTest::addsSeveralAtOnce() {
    const test::Sandbox sandbox;
    const QString dats = sandbox.folder(QStringLiteral("dats"));
    const QString first = dats + QStringLiteral("/first.dat");
    const QString broken = dats + QStringLiteral("/broken.dat");
    const QString second = dats + QStringLiteral("/second.xml");
    const std::vector<test::DatRomSpec> entries = {{QStringLiteral("Game"),
                                                    QStringLiteral("Game.sfc"),
                                                    4,
                                                    QStringLiteral("01020304"),
                                                    {},
                                                    {},
                                                    {}}};
    test::WriteFile(first, test::DatText(test::DatForm::ClrMamePro, QStringLiteral("A"), entries));
    test::WriteFile(broken, "no DAT at all");
    test::WriteFile(second, test::DatText(test::DatForm::Logiqx, QStringLiteral("B"), entries));
    const auto bytes = [](const QString& path) {
        return QFile::encodeName(path).toStdString();
    };

    test::ScriptedPrompter prompter;
    DatFilesDialog dialog(nullptr, prompter);
    dialog.fill();
    QSignalSpy changed(&dialog, &DatFilesDialog::datFilesChanged);
    auto* add = dialog.findChild<QPushButton*>(QStringLiteral("AddDat"));
    prompter.filesAnswers = {{first, broken, second, first}};
    add->click();
    const std::vector<std::string> kept = {bytes(first), bytes(second)};
    QCOMPARE(dialog.datFiles(), kept);
    QCOMPARE(ReadDatSetting(bytes(sandbox.settingsFile())), kept);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(prompter.shown.size(), 1);
    QVERIFY2(prompter.shown[0].text.contains(broken + QStringLiteral(": ") + kNotADatFile) &&
                 !prompter.shown[0].text.contains(first),
             qPrintable(prompter.shown[0].text));
    QCOMPARE(prompter.openAsked.size(), 1);
    QCOMPARE(prompter.openAsked[0].filter,
             QStringLiteral("DAT files|*.dat;*.xml;*.zip;*.7z|All Files|*.*"));

    // The next choice starts where the last DAT is; a cancelled one changes nothing.
    prompter.filesAnswers = {{}};
    add->click();
    QCOMPARE(prompter.openAsked[1].start, dats);
    QCOMPARE(dialog.datFiles(), kept);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(prompter.shown.size(), 1);
}

// The DATs are read off the window's thread: Escape while a large one is read leaves the files
// after it unread, which their rows say, and such a row can still be removed, as one of a hung
// mount must be.
void DatFilesDialogTest::aCancelledReadingListsWhatItLeft() {
    const test::Sandbox sandbox;
    const QString dats = sandbox.folder(QStringLiteral("dats"));
    const QString large = dats + QStringLiteral("/large.dat");
    const QString small = dats + QStringLiteral("/small.dat");
    std::vector<test::DatRomSpec> games;
    for (int game = 0; game < 100000; ++game)
        games.push_back({QStringLiteral("Game %1").arg(game),
                         QStringLiteral("Game %1.sfc").arg(game),
                         4,
                         QStringLiteral("%1").arg(game, 8, 16, QLatin1Char('0')),
                         {},
                         {},
                         {}});
    test::WriteFile(large, test::DatText(test::DatForm::ClrMamePro, QStringLiteral("A"), games));
    test::WriteFile(small, test::DatText(test::DatForm::ClrMamePro, QStringLiteral("B"), {}));
    const auto bytes = [](const QString& path) {
        return QFile::encodeName(path).toStdString();
    };
    const std::string settings = bytes(sandbox.settingsFile());
    QCOMPARE(WriteDatSetting(settings, {bytes(large), bytes(small)}), 0);

    test::ScriptedPrompter prompter;
    DatFilesDialog dialog(nullptr, prompter);
    // Pressed at the first turn of the window's events, while the reading runs.
    QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    dialog.fill();
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("DatList"));
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("100000"));
    QVERIFY2(list->topLevelItem(1)->text(4).startsWith(QStringLiteral("not read")),
             qPrintable(list->topLevelItem(1)->text(4)));
    list->topLevelItem(1)->setSelected(true);
    dialog.findChild<QPushButton*>(QStringLiteral("RemoveDat"))->click();
    QCOMPARE(ReadDatSetting(settings), std::vector<std::string>{bytes(large)});
    QVERIFY(prompter.shown.isEmpty());
}

QTEST_MAIN(DatFilesDialogTest)
#include "DatFilesDialogTest.moc"
