// Start-up and shutdown of the real main window: the settings file, the folder it opens, and
// the one write of the folder on every way out.
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "common/ProfileFile.h"
#include "dialogs/RomInfoDialog.h"
#include "launch/OptionsDialog.h"
#include "shell/FolderTree.h"
#include "shell/MainWindow.h"
#include "support/Fixtures.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace cartolux;

namespace {

QString Setting(const QString& file, const char* key) {
    return QString::fromStdString(ReadSetting(file.toStdString(), "General", key));
}

void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void PutRoms(const QString& folder, const QStringList& names) {
    for (const QString& name : names)
        test::WriteRom(folder, name, {});
}

} // namespace

class StartUpTest final : public QObject {
    Q_OBJECT

private slots:
    void firstStartWritesTheDefaults();
    void secondStartRestoresTheSettings();
    void restoringTheFolderReloadsTheList();
    void missingKeyEmptiesItsField();
    void goneFolderOpensItsNearestParent_data();
    void goneFolderOpensItsNearestParent();
    void garbledSettingsFileStillStarts_data();
    void garbledSettingsFileStillStarts();
    void shutdownStoresTheFolderOnce_data();
    void shutdownStoresTheFolderOnce();
};

void StartUpTest::firstStartWritesTheDefaults() {
    test::Sandbox sandbox;
    const QString start = sandbox.folder(QStringLiteral("first start"));
    PutRoms(start, {QStringLiteral("a.smc"), QStringLiteral("b.sfc")});
    sandbox.enter(start);
    QVERIFY(!QFile::exists(sandbox.settingsFile()));

    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.Form1_Load();

    QCOMPARE(Setting(sandbox.settingsFile(), "Path"), QStringLiteral("Zsnes.exe"));
    QCOMPARE(Setting(sandbox.settingsFile(), "Command"), QStringLiteral("-a -e"));
    QCOMPARE(Setting(sandbox.settingsFile(), "Rom"), start);
    QCOMPARE(window.Dir1->path(), start);
    QCOMPARE(window.Form3->Text1->text(), QStringLiteral("Zsnes.exe"));
    QCOMPARE(window.Form3->Text2->text(), QStringLiteral("-a -e"));
    QCOMPARE(window.ListView1->rows()->rowCount(), 2);
    QVERIFY(prompter.shown.isEmpty());
    QVERIFY(window.Form3->isHidden());

    // The header editor's licensee list is filled once, in position order.
    QVERIFY(window.Form5->isHidden());
    QCOMPARE(window.Form5->Combo1->count(), 155);
    QCOMPARE(window.Form5->Combo1->itemText(0), QStringLiteral("No License"));
    QCOMPARE(window.Form5->Combo1->itemText(40), QStringLiteral("System "));
    QCOMPARE(window.Form5->Combo1->itemText(154), QStringLiteral("Hudson Soft"));
}

void StartUpTest::secondStartRestoresTheSettings() {
    test::Sandbox sandbox;
    const QString start = sandbox.folder(QStringLiteral("start"));
    const QString stored = sandbox.folder(QStringLiteral("roms/snes"));
    PutRoms(stored,
            {QStringLiteral("one.smc"), QStringLiteral("two.smc"), QStringLiteral("three.fig")});
    sandbox.enter(start);
    {
        test::ScriptedPrompter prompter;
        MainWindow first(prompter);
        first.Form1_Load();
        first.Form3->Text1->setText(QStringLiteral("/usr/games/emu"));
        QCOMPARE(
            WriteSetting("General", "Path", "/usr/games/emu", sandbox.settingsFile().toStdString()),
            0);
        QCOMPARE(WriteSetting("General", "Command", "--fullscreen  ",
                              sandbox.settingsFile().toStdString()),
                 0);
        QCOMPARE(first.Dir1->setPath(stored), 0);
        first.close();
    }

    test::ScriptedPrompter prompter;
    MainWindow second(prompter);
    second.Form1_Load();
    QCOMPARE(second.Dir1->path(), stored);
    QCOMPARE(second.Form3->Text1->text(), QStringLiteral("/usr/games/emu"));
    QCOMPARE(second.Form3->Text2->text(), QStringLiteral("--fullscreen"));
    QCOMPARE(second.ListView1->rows()->rowCount(), 3);
    QCOMPARE(QString::fromStdString(second.RomFolder()), stored + QLatin1Char('/'));
}

void StartUpTest::restoringTheFolderReloadsTheList() {
    // Pointing the tree at the stored folder loads it, and the last step loads it once more.
    test::Sandbox sandbox;
    const QString stored = sandbox.folder(QStringLiteral("stored"));
    PutRoms(stored, {QStringLiteral("game.smc")});
    WriteText(sandbox.settingsFile(),
              "[General]\nPath=x\nCommand=y\nRom=" + stored.toUtf8() + "\n");
    sandbox.enter(sandbox.folder(QStringLiteral("elsewhere")));

    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    QSignalSpy loads(window.ListView1->rows(), &QAbstractItemModel::modelReset);
    window.Form1_Load();
    QCOMPARE(loads.count(), 2);
    QCOMPARE(window.ListView1->rows()->rowCount(), 1);
}

void StartUpTest::missingKeyEmptiesItsField() {
    test::Sandbox sandbox;
    WriteText(sandbox.settingsFile(),
              "[General]\nPath=/opt/emu/run\nRom=" + sandbox.home().toUtf8() + "\n");
    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.Form1_Load();
    QCOMPARE(window.Form3->Text1->text(), QStringLiteral("/opt/emu/run"));
    QCOMPARE(window.Form3->Text2->text(), QString());
}

void StartUpTest::goneFolderOpensItsNearestParent_data() {
    QTest::addColumn<QString>("stored");   // relative to the sandbox, "" for an empty value
    QTest::addColumn<QString>("expected"); // relative to the sandbox

    QTest::newRow("folder removed") << "roms/gone"
                                    << "roms";
    QTest::newRow("several levels gone") << "roms/a/b/c"
                                         << "roms";
    QTest::newRow("empty value") << ""
                                 << "home";
}

void StartUpTest::goneFolderOpensItsNearestParent() {
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    test::Sandbox sandbox;
    sandbox.folder(QStringLiteral("roms"));
    const QString base = QFileInfo(sandbox.home()).path() + QLatin1Char('/');
    const QByteArray value = stored.isEmpty() ? QByteArray() : (base + stored).toUtf8();
    WriteText(sandbox.settingsFile(), "[General]\nPath=p\nCommand=c\nRom=" + value + "\n");

    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.Form1_Load();
    QCOMPARE(window.Dir1->path(), base + expected);
    QVERIFY(prompter.shown.isEmpty());
}

void StartUpTest::garbledSettingsFileStillStarts_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("path");

    QByteArray binary;
    for (int i = 0; i < 512; ++i)
        binary.append(static_cast<char>((i * 37) % 256));
    QTest::newRow("binary bytes") << binary << QString();
    QTest::newRow("no section") << QByteArray("Path=/bin/emu\nCommand=-x\n") << QString();
    QTest::newRow("duplicate keys, first wins")
        << QByteArray("[General]\nPath=/first\nPath=/second\n") << "/first";
    QTest::newRow("10,000-character line")
        << QByteArray("[General]\nPath=" + QByteArray(10000, 'x') + "\n")
        << QString(254, QLatin1Char('x'));
}

void StartUpTest::garbledSettingsFileStillStarts() {
    QFETCH(QByteArray, content);
    QFETCH(QString, path);
    test::Sandbox sandbox;
    WriteText(sandbox.settingsFile(), content);

    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.Form1_Load();
    QCOMPARE(window.Form3->Text1->text(), path);
    QCOMPARE(window.Dir1->path(), sandbox.home());
    QVERIFY(prompter.shown.isEmpty());
}

void StartUpTest::shutdownStoresTheFolderOnce_data() {
    QTest::addColumn<int>("trigger");
    QTest::newRow("close box") << 0;
    QTest::newRow("File > Close") << 1;
    QTest::newRow("ended from outside") << 2;
}

void StartUpTest::shutdownStoresTheFolderOnce() {
    QFETCH(int, trigger);
    test::Sandbox sandbox;
    const QString visited = sandbox.folder(QStringLiteral("visited last"));
    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.Form1_Load();
    window.show();
    QCOMPARE(window.Dir1->setPath(visited), 0);

    if (trigger == 0)
        window.close();
    else if (trigger == 1)
        window.mnuFileItem(2);
    else
        window.Form1_Terminate();
    QCOMPARE(Setting(sandbox.settingsFile(), "Rom"), visited);

    // Whatever fires after the first trigger writes nothing more.
    QCOMPARE(window.Dir1->setPath(sandbox.home()), 0);
    window.Form1_Terminate();
    window.close();
    QCOMPARE(Setting(sandbox.settingsFile(), "Rom"), visited);
}

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
