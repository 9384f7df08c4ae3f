// The folder tree's own reading: the folders of a folder from its entries alone, and the tree
// model over them.
#include "shell/FolderTree.h"

#include "common/Subfolders.h"
#include "shell/FolderTreeModel.h"
#include "support/Files.h"
#include "support/HungMount.h"
#include "support/TemporaryFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTest>
#include <sys/stat.h>

using namespace cartolux;

namespace {

QStringList Texts(const std::vector<std::string>& names) {
    QStringList texts;
    for (const std::string& name : names)
        texts << QString::fromStdString(name);
    return texts;
}

void Touch(const QDir& dir, const QString& name) {
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Eight levels down below `root`, opened in a tree of the designed width; the folder.
QString OpenDeepFolder(FolderTree& tree, const QString& root) {
    QString deep = root;
    for (int level = 1; level <= 8; ++level)
        deep += QStringLiteral("/level %1 of the collection").arg(level);
    QDir().mkpath(deep);
    tree.resize(161, 227);
    tree.show();
    (void)QTest::qWaitForWindowExposed(&tree);
    (void)tree.setPath(QFile::encodeName(deep).toStdString());
    QTest::qWait(50);
    return deep;
}

} // namespace

class FolderTreeTest final : public QObject {
    Q_OBJECT

private slots:
    void subfoldersAreTheFoldersAlone() {
        test::TemporaryFolder folder;
        const QDir dir(folder.path());
        for (const char* name : {"b roms", "A games", "a games", ".hidden", "Zelda"})
            QVERIFY(dir.mkdir(name));
        Touch(dir, "game.smc");
        Touch(dir, "folder-like.dir");
        QVERIFY(QFile::link(dir.filePath("b roms"), dir.filePath("link to roms")));
        QVERIFY(QFile::link(dir.filePath("game.smc"), dir.filePath("link to a file")));
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));

        QCOMPARE(Texts(Subfolders(test::NativePath(folder.path()))),
                 (QStringList{"A games", "a games", "b roms", "link to roms", "Zelda"}));
        QVERIFY(Subfolders(test::NativePath(dir.filePath("missing"))).empty());
        QVERIFY(Subfolders(test::NativePath(dir.filePath("game.smc"))).empty());
    }

    void namesThatAreNotUtf8();
    void aDeepFolderShowsTheStartOfItsName();
    void aClickLeavesTheTreeWhereItIs();

    void modelFindsAPathAndGivesItBack() {
        test::TemporaryFolder folder;
        const QDir dir(folder.path());
        QVERIFY(dir.mkpath("roms/snes/.hidden/deep"));
        QVERIFY(dir.mkpath("roms/other"));
        Touch(QDir(dir.filePath("roms/snes")), "game.smc");

        FolderTreeModel model(nullptr);
        const QString snes = dir.filePath("roms/snes");
        const QModelIndex index = model.indexOf(test::NativePath(snes));
        QVERIFY(index.isValid());
        QCOMPARE(model.filePath(index), test::NativePath(snes));
        QCOMPARE(index.data().toString(), QStringLiteral("snes"));
        QCOMPARE(model.filePath(index.parent()), test::NativePath(dir.filePath("roms")));
        QCOMPARE(model.rowCount(index.parent()), 2);
        QCOMPARE(model.filePath(model.index(0, 0)), test::NativePath(QStringLiteral("/")));

        // Opened, the folder shows no file; a hidden folder shows once a path names it.
        QVERIFY(model.canFetchMore(index));
        model.fetchMore(index);
        QCOMPARE(model.rowCount(index), 0);
        QVERIFY(!model.hasChildren(index));
        const QModelIndex deep = model.indexOf(test::NativePath(snes + "/.hidden/deep"));
        QVERIFY(deep.isValid());
        QCOMPARE(model.filePath(deep), test::NativePath(snes + "/.hidden/deep"));
        QCOMPARE(model.rowCount(index), 1);

        QVERIFY(!model.indexOf(test::NativePath(dir.filePath("roms/missing"))).isValid());
        QVERIFY(!model.indexOf(test::NativePath(snes + "/game.smc")).isValid());
    }

    // A folder on a hung mount shows without subfolders, and a path through it is still found,
    // taken for a folder, so its load can wait and be cancelled; the tree never waits for the
    // mount to answer.
    void hungMountNeverHoldsTheTree() {
        test::TemporaryFolder folder;
        const QDir dir(folder.path());
        QVERIFY(dir.mkpath("mount/roms"));
        const std::string mount = test::NativePath(dir.filePath("mount"));
        const test::HungMount hung(mount);
        FolderTreeModel model(nullptr);
        model.setSubfolderReading([wait = hung.waiter()](const std::string& path) {
            wait(path);
            return Subfolders(path);
        });
        model.setFolderTest([wait = hung.waiter()](const std::string& path) {
            wait(path);
            return false;
        });

        QElapsedTimer looking;
        looking.start();
        const QModelIndex mountRow = model.indexOf(mount);
        QVERIFY(mountRow.isValid());
        model.fetchMore(mountRow);
        QCOMPARE(model.rowCount(mountRow), 0);
        const QModelIndex inside = model.indexOf(mount + "/never listed");
        QVERIFY(inside.isValid());
        QCOMPARE(model.filePath(inside), mount + "/never listed");
        QCOMPARE(model.rowCount(mountRow), 1);
        QVERIFY(looking.elapsed() < 5000);
    }
};

// A folder whose name is not UTF-8 beside its UTF-8 twin: shown readably, found and given back
// by its own bytes, never taken for the twin.
// Eight levels down in a tree of the designed width: the folder's name starts inside the view,
// and the view moves sideways no further than that takes.
void FolderTreeTest::aDeepFolderShowsTheStartOfItsName() {
    test::TemporaryFolder root;
    FolderTree tree(nullptr);
    const QString deep = OpenDeepFolder(tree, root.path());
    QCOMPARE(tree.path(), QFile::encodeName(deep).toStdString());
    const QModelIndex current = tree.currentIndex();
    QVERIFY(current.isValid());
    const QRect name = tree.visualRect(current);
    QVERIFY2(name.left() >= 0 && name.left() <= tree.viewport()->width() / 2,
             qPrintable(QString::number(name.left())));
    const int shift = tree.horizontalScrollBar()->value();
    QVERIFY(shift == 0 || name.left() == tree.viewport()->width() / 2);
}

// A click on a folder goes to it where it is: the tree moves neither sideways nor up or down,
// so the next click lands on the folder the user aims at.
void FolderTreeTest::aClickLeavesTheTreeWhereItIs() {
    test::TemporaryFolder root;
    FolderTree tree(nullptr);
    const QString deep = OpenDeepFolder(tree, root.path());
    QCOMPARE(tree.path(), QFile::encodeName(deep).toStdString());
    const int sideways = tree.horizontalScrollBar()->value();
    const int upDown = tree.verticalScrollBar()->value();
    QVERIFY(sideways > 0);

    const QModelIndex above = tree.currentIndex().parent();
    const QRect row = tree.visualRect(above);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      QPoint(std::max(row.left(), 0) + 4, row.center().y()));
    QCOMPARE(tree.path(), QFile::encodeName(QFileInfo(deep).path()).toStdString());
    QTest::qWait(50);
    QCOMPARE(tree.horizontalScrollBar()->value(), sideways);
    QCOMPARE(tree.verticalScrollBar()->value(), upDown);
}

void FolderTreeTest::namesThatAreNotUtf8() {
    test::TemporaryFolder temporary;
    const std::string root = test::NativePath(temporary.path());
    for (const char* name : {"Caf\xE9", "Caf\xC3\xA9", "b"})
        QCOMPARE(::mkdir((root + "/" + name).c_str(), 0755), 0);

    FolderTreeModel model(nullptr);
    const QModelIndex folder = model.indexOf(root);
    QVERIFY(folder.isValid());
    model.fetchMore(folder);
    QStringList shown;
    for (int row = 0; row < model.rowCount(folder); ++row)
        shown << model.index(row, 0, folder).data().toString();
    QCOMPARE(shown, (QStringList{"b", QString::fromUtf8("Caf\xC3\xA9"),
                                 QString::fromUtf8("Caf\xC3\xA9")}));
    const QModelIndex odd = model.indexOf(root + "/Caf\xE9");
    const QModelIndex twin = model.indexOf(root + "/Caf\xC3\xA9");
    QVERIFY(odd.isValid() && twin.isValid() && odd != twin);
    QCOMPARE(model.filePath(odd), root + "/Caf\xE9");
    QCOMPARE(model.filePath(twin), root + "/Caf\xC3\xA9");
}

QTEST_MAIN(FolderTreeTest)
#include "FolderTreeTest.moc"
