// Which program a run starts and Options "OK" accepts: a path is made absolute before the
// folder changes, a bare name is looked up on the search path.
#include "launch/ExecuterProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

namespace {

// Makes an empty file along with the folders above it. The mode is set after the file exists, so
// the process's umask has no say in whether it can be run.
void Put(const QString& path, bool executable) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QVERIFY(file.setPermissions(permissions));
}

} // namespace

class ExecuterProgramTest final : public QObject {
    Q_OBJECT

private slots:
    void programOf_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("searchPath"); // ROOT stands for the test's folder
        QTest::addColumn<QString>("expected");   // "" when nothing is found
        QTest::addColumn<int>("error");

        // ROOT/cwd is the current directory; ROOT/a and ROOT/b hold programs.
        QTest::newRow("full path kept") << "/usr/games/emu"
                                        << "ROOT/a"
                                        << "/usr/games/emu" << 0;
        // The typed path is put behind the current directory as text. The ".." stays in the result
        // and is not resolved.
        QTest::newRow("relative path from the current directory") << "../a/emu"
                                                                  << "ROOT/b"
                                                                  << "ROOT/cwd/../a/emu" << 0;
        // No sub/emu is ever created, and ROOT/a does hold an emu. The slash alone decides: the
        // path is given back without a lookup and without asking whether the file exists.
        QTest::newRow("path with a slash is not looked up") << "sub/emu"
                                                            << "ROOT/a"
                                                            << "ROOT/cwd/sub/emu" << 0;
        // ROOT/none does not exist and is passed over. Both ROOT/a and ROOT/b have the program, so
        // the order of the search path decides.
        QTest::newRow("bare name, first folder that has it") << "emu"
                                                             << "ROOT/none:ROOT/a:ROOT/b"
                                                             << "ROOT/a/emu" << 0;
        QTest::newRow("one that cannot be run is passed over") << "plain"
                                                               << "ROOT/a:ROOT/b"
                                                               << "ROOT/b/plain" << 0;
        // EACCES tells a file that was found but may not be run from a name found nowhere, which
        // gives ENOENT.
        QTest::newRow("only one that cannot be run") << "plain"
                                                     << "ROOT/a"
                                                     << "" << EACCES;
        // A folder usually has its execute bits set, so these bits alone are not enough to make a
        // program. It does not count as a refused file either, hence ENOENT.
        QTest::newRow("a folder of that name is no program") << "folder"
                                                             << "ROOT/a:ROOT/b"
                                                             << "" << ENOENT;
        QTest::newRow("not on the search path") << "here"
                                                << "ROOT/a:ROOT/b"
                                                << "" << ENOENT;
        // "ROOT/a::ROOT/b" splits into three entries, the middle one empty. That one is read as
        // ".", which leaves "/./" in the result.
        QTest::newRow("empty entry is the current directory") << "here"
                                                              << "ROOT/a::ROOT/b"
                                                              << "ROOT/cwd/./here" << 0;
        // Joined to an empty entry, an empty name would lead to the current directory itself, so
        // it has to be refused even though the search path has such entries.
        QTest::newRow("empty name") << ""
                                    << "ROOT/a::"
                                    << "" << ENOENT;
    }
    void programOf() {
        QFETCH(QString, typed);
        QFETCH(QString, searchPath);
        QFETCH(QString, expected);
        QFETCH(int, error);
        QTemporaryDir root;
        const QString base = root.path();
        Put(base + "/a/emu", true);
        Put(base + "/b/emu", true);
        Put(base + "/a/plain", false);
        Put(base + "/b/plain", true);
        Put(base + "/cwd/here", true);
        QVERIFY(QDir().mkpath(base + "/a/folder"));

        // Compared only when no program comes back. In the rows that find one, the 0 in the error
        // column is not checked.
        int found = 0;
        const std::optional<std::string> program =
            cartolux::ExecuterProgram(typed.toStdString(), (base + "/cwd").toStdString(),
                                      searchPath.replace("ROOT", base).toStdString(), found);
        // No program becomes "", the table's mark for nothing found. ROOT can be filled in only
        // now, because the temporary folder gets a new name for each row.
        QCOMPARE(QString::fromStdString(program.value_or("")), expected.replace("ROOT", base));
        if (!program)
            QCOMPARE(found, error);
    }

    void searchPathIsTheEnvironments() {
        // The environment belongs to the whole process, so the old value is kept and put back at
        // the end.
        const QByteArray saved = qgetenv("PATH");
        qputenv("PATH", "/x:/y");
        QCOMPARE(QString::fromStdString(cartolux::SearchPath()), QStringLiteral("/x:/y"));
        qunsetenv("PATH");
        // With PATH unset there must still be a search path, and it has to include a /bin folder.
        QVERIFY(QString::fromStdString(cartolux::SearchPath()).contains("/bin"));
        qputenv("PATH", saved);
    }
};

QTEST_GUILESS_MAIN(ExecuterProgramTest)
#include "ExecuterProgramTest.moc"
