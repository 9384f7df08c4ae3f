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

using namespace cartolux;

class DatFilesDialogTest final : public QObject {
    Q_OBJECT

private slots:
    void addsSeveralAtOnce();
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

QTEST_MAIN(DatFilesDialogTest)
#include "DatFilesDialogTest.moc"
