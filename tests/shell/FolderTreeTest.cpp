// The folder tree's own reading: the folders of a folder from its entries alone, and the tree
// model over them.
#include "shell/FolderTreeModel.h"
#include "shell/Subfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cartolux;

namespace {

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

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

} // namespace

class FolderTreeTest final : public QObject {
    Q_OBJECT

private slots:
    void subfoldersAreTheFoldersAlone() {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        for (const char* name : {"b roms", "A games", "a games", ".hidden", "Zelda"})
            QVERIFY(dir.mkdir(name));
        Touch(dir, "game.smc");
        Touch(dir, "folder-like.dir");
        QVERIFY(QFile::link(dir.filePath("b roms"), dir.filePath("link to roms")));
        QVERIFY(QFile::link(dir.filePath("game.smc"), dir.filePath("link to a file")));
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));

        QCOMPARE(Texts(Subfolders(Native(folder.path()))),
                 (QStringList{"A games", "a games", "b roms", "link to roms", "Zelda"}));
        QVERIFY(Subfolders(Native(dir.filePath("missing"))).empty());
        QVERIFY(Subfolders(Native(dir.filePath("game.smc"))).empty());
    }

    void modelFindsAPathAndGivesItBack() {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        QVERIFY(dir.mkpath("roms/snes/.hidden/deep"));
        QVERIFY(dir.mkpath("roms/other"));
        Touch(QDir(dir.filePath("roms/snes")), "game.smc");

        FolderTreeModel model(nullptr);
        const QString snes = dir.filePath("roms/snes");
        const QModelIndex index = model.indexOf(snes);
        QVERIFY(index.isValid());
        QCOMPARE(model.filePath(index), snes);
        QCOMPARE(index.data().toString(), QStringLiteral("snes"));
        QCOMPARE(model.filePath(index.parent()), dir.filePath("roms"));
        QCOMPARE(model.rowCount(index.parent()), 2);
        QCOMPARE(model.filePath(model.index(0, 0)), QStringLiteral("/"));

        // Opened, the folder shows no file; a hidden folder shows once a path names it.
        QVERIFY(model.canFetchMore(index));
        model.fetchMore(index);
        QCOMPARE(model.rowCount(index), 0);
        QVERIFY(!model.hasChildren(index));
        const QModelIndex deep = model.indexOf(snes + "/.hidden/deep");
        QVERIFY(deep.isValid());
        QCOMPARE(model.filePath(deep), snes + "/.hidden/deep");
        QCOMPARE(model.rowCount(index), 1);

        QVERIFY(!model.indexOf(dir.filePath("roms/missing")).isValid());
        QVERIFY(!model.indexOf(snes + "/game.smc").isValid());
    }
};

QTEST_MAIN(FolderTreeTest)
#include "FolderTreeTest.moc"
