// Many files' keys asked through their open folders give what asking each path gives, for
// every kind of path a run may name.
#include "common/FileKey.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <unistd.h>
#include <vector>

using namespace cartolux;

// Checks that one FileKeys object, asked for many paths in turn, answers for each path just what
// QueryFileKey gives for that path alone. The setup builds a small tree of files, folders and
// links and makes its "dir" the current folder, so relative rows resolve there. Each data row then
// gets a fresh FileKeys and also states how many of its paths must have a key.
class FileKeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void keysInTurnAreThoseOfEachPath_data();
    void keysInTurnAreThoseOfEachPath();

private:
    QTemporaryDir root_;
    QString before_;
};

void FileKeyTest::initTestCase() {
    const QDir root(root_.path());
    for (const char* folder : {"dir/sub", "other", "dir0"})
        QVERIFY(root.mkpath(QLatin1String(folder)));
    // Each size is 100 plus the length of the relative path, so dir/a.sfc has 109 bytes and
    // dir/sub/c.sfc has 113.
    for (const char* file :
         {"dir/a.sfc", "dir/b.sfc", "dir/sub/c.sfc", "other/d.sfc", "dir0/e.sfc"}) {
        QFile made(root.filePath(QLatin1String(file)));
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.write(QByteArray(100 + static_cast<int>(std::string(file).size()), 'x'));
    }
    // Link targets are relative to the link's own folder: link.sfc reaches dir/a.sfc, gone.sfc
    // dangles, and sublink leads to the folder dir/sub.
    QVERIFY(QFile::link(QStringLiteral("a.sfc"), root.filePath(QStringLiteral("dir/link.sfc"))));
    QVERIFY(QFile::link(QStringLiteral("none"), root.filePath(QStringLiteral("dir/gone.sfc"))));
    QVERIFY(QFile::link(QStringLiteral("sub"), root.filePath(QStringLiteral("dir/sublink"))));
    // Bare names are in the current folder.
    before_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root.filePath(QStringLiteral("dir"))));
}

void FileKeyTest::cleanupTestCase() {
    // Leaves the temporary folder before root_ is destroyed and removes it.
    QVERIFY(QDir::setCurrent(before_));
}

void FileKeyTest::keysInTurnAreThoseOfEachPath_data() {
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<bool>("absolute"); // below the test's folder, else as they stand
    QTest::addColumn<int>("regular");   // how many of them are regular files
    const QStringList oneFolder = {"dir/a.sfc",    "dir/b.sfc", "dir/link.sfc",
                                   "dir/gone.sfc", "dir/sub",   "dir/none.sfc"};
    // The three are a.sfc, b.sfc and link.sfc, which is followed to its file; the dangling link,
    // the folder and the missing name have no key.
    QTest::newRow("one folder's files") << oneFolder << true << 3;
    QTest::newRow("paths from the current folder")
        << QStringList{"sub/c.sfc", "../dir/a.sfc", "../other/d.sfc", "./b.sfc", "sub/"} << false
        << 4;
    QTest::newRow("folders in turn and back")
        << QStringList{"dir/a.sfc",     "other/d.sfc", "dir/b.sfc",
                       "dir/sub/c.sfc", "dir0/e.sfc",  "dir/a.sfc"}
        << true << 6;
    // The last path uses a regular file as a folder, so only dir/a.sfc counts.
    QTest::newRow("a folder that is not there, then one that is")
        << QStringList{"gone/a.sfc", "gone/b.sfc", "dir/a.sfc", "dir/a.sfc/x"} << true << 1;
    // The trailing slash on a regular file makes the first path fail; the next four reach files,
    // and the last two name a folder.
    QTest::newRow("odd paths")
        << QStringList{"dir/a.sfc/",  "dir//a.sfc",        "dir/sub/../a.sfc",
                       "dir/./b.sfc", "dir/sublink/c.sfc", "dir/",
                       "dir"}
        << true << 4;
    QTest::newRow("bare names") << QStringList{"a.sfc", "link.sfc", "sub", "none"} << false << 2;
    QTest::newRow("the root's own entries") << QStringList{"/", "/nothing-here.sfc"} << false << 0;
}

void FileKeyTest::keysInTurnAreThoseOfEachPath() {
    QFETCH(QStringList, paths);
    QFETCH(bool, absolute);
    QFETCH(int, regular);
    // Shared by the row's paths, so their order matters.
    FileKeys keys;
    int found = 0;
    for (const QString& name : paths) {
        const std::string path =
            absolute ? QDir(root_.path()).filePath(name).toStdString() : name.toStdString();
        const std::optional<FileKey> each = QueryFileKey(path);
        QVERIFY2(keys.of(path) == each, path.c_str());
        found += each.has_value();
    }
    // Without this count, two empty answers would agree and a row finding nothing would pass.
    QCOMPARE(found, regular);
}

QTEST_GUILESS_MAIN(FileKeyTest)
#include "FileKeyTest.moc"
