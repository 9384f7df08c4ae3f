/*
 * Checks FileExists and FirstFolder against real entries in one temporary folder. initTestCase
 * fills that folder once before the tests run, and the tests only look at it, so their rows can
 * share the entries in any order. FileExists is expected to follow links and to refuse folders,
 * while a FIFO counts as a file. FirstFolder takes a list of paths and gives back the first one
 * that is a folder, or nothing.
 */
#include "common/FileExists.h"

#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

class FileExistsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        const QDir dir(folder_.path());
        QFile file(dir.filePath("Cartlx.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\n");
        file.close();
        // Opening for writing creates the file, and the unnamed QFile closes it again at the end
        // of the statement.
        QVERIFY(QFile(dir.filePath("empty.txt")).open(QIODevice::WriteOnly));
        QVERIFY(dir.mkdir("folder"));
        QVERIFY(QFile::link(dir.filePath("Cartlx.ini"), dir.filePath("link.ini")));
        // gone.ini is never created, so this link leads nowhere.
        QVERIFY(QFile::link(dir.filePath("gone.ini"), dir.filePath("dangling.ini")));
        QVERIFY(QFile::link(dir.filePath("folder"), dir.filePath("folderlink")));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    }

    void fileExists_data() {
        QTest::addColumn<QString>("name"); // relative to the temporary folder
        QTest::addColumn<bool>("expected");
        QTest::newRow("readable file") << "Cartlx.ini" << true;
        QTest::newRow("empty file") << "empty.txt" << true;
        // The system refuses a file's name with a slash after it, so true is only reached if the
        // slash is dropped before the path is opened.
        QTest::newRow("file with trailing slash") << "Cartlx.ini/" << true;
        QTest::newRow("symlink to a file") << "link.ini" << true;
        QTest::newRow("missing file") << "missing.ini" << false;
        QTest::newRow("dangling symlink") << "dangling.ini" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("folder with slash") << "folder/" << false;
        QTest::newRow("symlink to a folder") << "folderlink" << false;
        // Here something follows the slash, and a file cannot have entries, so this one stays
        // false.
        QTest::newRow("path through a file") << "Cartlx.ini/x" << false;
        // Opened without blocking, so a FIFO without writer cannot hang start-up.
        QTest::newRow("fifo") << "fifo" << true;
    }
    void fileExists() {
        QFETCH(QString, name);
        QFETCH(bool, expected);
        const std::string path = cartolux::test::NativePath(folder_.path() + "/" + name);
        QCOMPARE(cartolux::FileExists(path), expected);
    }

    void oddPathsGiveFalse_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << "";
        QTest::newRow("root") << "/";
        QTest::newRow("only slashes") << "//";
    }
    void oddPathsGiveFalse() {
        QFETCH(QString, path);
        QVERIFY(!cartolux::FileExists(path.toStdString()));
    }

    // `cartolux FOLDER...`: files, gone names and empty words before the first folder are passed
    // by.
    void firstFolderOfTheArguments() {
        const auto native = [&](const char* name) {
            return cartolux::test::NativePath(folder_.path() + "/" + name);
        };
        // The file, the missing name and the empty word are passed by. Both folder and folderlink
        // would do, and the earlier one wins, spelled as it was given.
        QCOMPARE(cartolux::FirstFolder({native("Cartlx.ini"), native("missing"), "",
                                        native("folder"), native("folderlink")}),
                 std::optional(native("folder")));
        QCOMPARE(cartolux::FirstFolder({native("Cartlx.ini"), native("dangling.ini")}),
                 std::nullopt);
        QCOMPARE(cartolux::FirstFolder({}), std::nullopt);
    }

private:
    QTemporaryDir folder_;
};

QTEST_GUILESS_MAIN(FileExistsTest)
#include "FileExistsTest.moc"
