// The folder tree's model over a folder of the test's own: names kept as bytes and shown in a
// readable form, hidden folders and files left out, rows following the folder when it is read
// again.
#include "shell/FolderModel.h"

#include "support/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace cartolux;

namespace {

QStringList ShownNames(const FolderModel& model, const QModelIndex& parent) {
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

} // namespace

class FolderModelTest final : public QObject {
    Q_OBJECT

private slots:
    void foldersAsTheirBytes() {
        QTemporaryDir temporary;
        const std::string root = test::NativePath(temporary.path());
        for (const char* name : {"plain", "Caf\xE9", ".hidden", "b"})
            QCOMPARE(::mkdir((root + "/" + name).c_str(), 0755), 0);
        QVERIFY(QFile(temporary.filePath("file.txt")).open(QIODevice::WriteOnly));
        QCOMPARE(::symlink("plain", (root + "/link").c_str()), 0);
        QCOMPARE(::symlink("nowhere", (root + "/dangling").c_str()), 0);

        // No model tester: it would read every folder of the file system through fetchMore.
        FolderModel model(nullptr);
        QCOMPARE(ShownNames(model, {}), QStringList{"/"});
        const QModelIndex folder = model.indexOf(root);
        QVERIFY(folder.isValid());
        QCOMPARE(model.pathOf(folder), root);
        QVERIFY(model.canFetchMore(folder));
        model.fetchMore(folder);
        QCOMPARE(ShownNames(model, folder),
                 (QStringList{"b", QString::fromUtf8("Caf\xC3\xA9"), "link", "plain"}));

        // The readable name opens the real one.
        const QModelIndex odd = model.index(1, 0, folder);
        QCOMPARE(model.pathOf(odd), root + "/Caf\xE9");
        QCOMPARE(model.indexOf(root + "/Caf\xE9"), odd);
        QVERIFY(!model.indexOf(root + "/Caf\xC3\xA9").isValid());
        QVERIFY(!model.indexOf(root + "/.hidden/x").isValid());

        QCOMPARE(::rmdir((root + "/b").c_str()), 0);
        QCOMPARE(::mkdir((root + "/new").c_str(), 0755), 0);
        QCOMPARE(::mkdir((root + "/A first").c_str(), 0755), 0);
        model.reread(folder);
        QCOMPARE(
            ShownNames(model, folder),
            (QStringList{"A first", QString::fromUtf8("Caf\xC3\xA9"), "link", "new", "plain"}));
        // A folder made since is found by its path, the folder being read again for it.
        QCOMPARE(::mkdir((root + "/plain/inside").c_str(), 0755), 0);
        QCOMPARE(model.pathOf(model.indexOf(root + "/plain/inside")), root + "/plain/inside");
        QCOMPARE(model.pathOf(model.index(0, 0)), std::string("/"));
    }
};

QTEST_MAIN(FolderModelTest)
#include "FolderModelTest.moc"
