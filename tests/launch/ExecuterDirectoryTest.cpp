// The folder made current before the executer starts.
#include "launch/ExecuterDirectory.h"

#include <QTest>

using namespace cartolux;

class ExecuterDirectoryTest final : public QObject {
    Q_OBJECT

private slots:
    // The table rows pair a typed program path and a current folder with the folder expected back.
    // The test creates none of these paths, so the results have to follow from the text alone.
    void folderOfTheExecuter_data();
    void folderOfTheExecuter();
};

void ExecuterDirectoryTest::folderOfTheExecuter_data() {
    QTest::addColumn<QString>("executer");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("folder");

    QTest::newRow("full path") << "/opt/emu/zsnes"
                               << "/home/u"
                               << "/opt/emu";
    // The cut falls at the last slash, so "/opt/emu/" loses just that slash. "emu" is not taken
    // for a program inside "/opt".
    QTest::newRow("folder ending in /") << "/opt/emu/"
                                        << "/home/u"
                                        << "/opt/emu";
    // Cutting before the only slash would leave an empty path, so the root keeps its slash.
    QTest::newRow("program at the root") << "/zsnes"
                                         << "/home/u"
                                         << "/";
    QTest::newRow("the root itself") << "/"
                                     << "/home/u"
                                     << "/";
    QTest::newRow("relative path stays relative") << "emu/zsnes"
                                                  << "/home/u"
                                                  << "emu";
    QTest::newRow("case and spaces kept") << "/Opt/My Emu/ZSNES.EXE"
                                          << "/home/u"
                                          << "/Opt/My Emu";
    // One slash goes and no more: "/opt//emu//zsnes" becomes "/opt//emu/". Doubled slashes are not
    // tidied up.
    QTest::newRow("last of doubled slashes") << "/opt//emu//zsnes"
                                             << "/home/u"
                                             << "/opt//emu/";
    // With no slash there is nothing to cut, and the current folder is the answer.
    QTest::newRow("bare name") << "Zsnes.exe"
                               << "/home/u"
                               << "/home/u";
    QTest::newRow("empty path") << ""
                                << "/home/u"
                                << "/home/u";
    // The current folder loses a slash at its end too, "/home/u/" giving "/home/u", while the next
    // row keeps "/" whole.
    QTest::newRow("bare name, current ends in /") << "zsnes"
                                                  << "/home/u/"
                                                  << "/home/u";
    QTest::newRow("bare name at the root") << "zsnes"
                                           << "/"
                                           << "/";
    // A backslash is an ordinary file name character here, so the whole text counts as a bare
    // name.
    QTest::newRow("backslash is no separator") << R"(C:\EMU\ZSNES.EXE)"
                                               << "/home/u"
                                               << "/home/u";
}

void ExecuterDirectoryTest::folderOfTheExecuter() {
    QFETCH(QString, executer);
    QFETCH(QString, current);
    QFETCH(QString, folder);
    QCOMPARE(
        QString::fromStdString(ExecuterDirectory(executer.toStdString(), current.toStdString())),
        folder);
}

QTEST_GUILESS_MAIN(ExecuterDirectoryTest)
#include "ExecuterDirectoryTest.moc"
