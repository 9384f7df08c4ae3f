// A folder's path as the folder tree shows it, for the listing's "Dir : " line.
#include "listing/FolderTreePath.h"

#include <QTest>

using namespace cartolux;

class FolderTreePathTest final : public QObject {
    Q_OBJECT

private slots:
    void pathAsTheTreeShowsIt_data();
    void pathAsTheTreeShowsIt();
};

// The function sees nothing but two strings, so the current folder is an argument here and the
// rows do not depend on where the test is run.
void FolderTreePathTest::pathAsTheTreeShowsIt_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("currentFolder");
    QTest::addColumn<QString>("shown");

    // An absolute path must ignore the current folder, hence one that shares no part with it.
    QTest::newRow("absolute, as it is") << "/home/me/roms"
                                        << "/elsewhere"
                                        << "/home/me/roms";
    QTest::newRow("trailing slash dropped") << "/home/me/roms/"
                                            << "/"
                                            << "/home/me/roms";
    // Dropping the trailing slash here as in the row above would leave an empty path.
    QTest::newRow("root keeps its slash") << "/"
                                          << "/home"
                                          << "/";
    // Runs of slashes shrink to one at the start and in the middle, and vanish at the end.
    QTest::newRow("doubled slashes") << "//home//me///"
                                     << "/"
                                     << "/home/me";
    QTest::newRow("relative to the current folder") << "roms/snes"
                                                    << "/home/me"
                                                    << "/home/me/roms/snes";
    QTest::newRow("current folder itself") << "."
                                           << "/home/me"
                                           << "/home/me";
    // "." is skipped and ".." removes the part before it, so b disappears and /a/c remains.
    QTest::newRow("dots worked out") << "/a/./b/../c"
                                     << "/"
                                     << "/a/c";
    QTest::newRow("parent of the current folder") << "../them"
                                                  << "/home/me"
                                                  << "/home/them";
    // From /home the first ".." already reaches the root; the other two have nothing left to
    // remove and stay there.
    QTest::newRow("no parent above the root") << "../../.."
                                              << "/home"
                                              << "/";
    // Only a whole part that is "." or ".." is special. Three dots, or a dot ending a name, are
    // ordinary characters.
    QTest::newRow("dots in a name stay") << "/roms/.../v1."
                                         << "/"
                                         << "/roms/.../v1.";
}

void FolderTreePathTest::pathAsTheTreeShowsIt() {
    QFETCH(QString, path);
    QFETCH(QString, currentFolder);
    QFETCH(QString, shown);
    QCOMPARE(
        QString::fromStdString(FolderTreePath(path.toStdString(), currentFolder.toStdString())),
        shown);
}

QTEST_GUILESS_MAIN(FolderTreePathTest)
#include "FolderTreePathTest.moc"
