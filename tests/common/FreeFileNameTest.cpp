// The name a new file is offered never belongs to something that is already there.
#include "common/FreeFileName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cartolux;

class FreeFileNameTest final : public QObject {
    Q_OBJECT

private slots:
    // An entry in the first column becomes a plain file unless a prefix says otherwise: "dir:"
    // makes a folder and "link:" a symbolic link to a name that does not exist.
    void firstFreeName_data() {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("offered");
        QTest::newRow("free") << QStringList{} << "game.sfc"
                              << "game.sfc";
        QTest::newRow("taken") << QStringList{"game.sfc"} << "game.sfc"
                               << "game (2).sfc";
        // Counting starts at 2 and goes on past every number in use, so with 2 taken the offer is
        // 3.
        QTest::newRow("taken twice") << QStringList{"game.sfc", "game (2).sfc"} << "game.sfc"
                                     << "game (3).sfc";
        QTest::newRow("a folder takes it") << QStringList{"dir:game.sfc"} << "game.sfc"
                                           << "game (2).sfc";
        // A test that follows the link would find nothing and take the name for free, although the
        // link itself occupies it.
        QTest::newRow("a dangling link takes it") << QStringList{"link:game.sfc"} << "game.sfc"
                                                  << "game (2).sfc";
        QTest::newRow("no extension") << QStringList{"game"} << "game"
                                      << "game (2)";
        // The leading dot belongs to the name and starts no extension, so the number goes to the
        // end.
        QTest::newRow("hidden name") << QStringList{".game"} << ".game"
                                     << ".game (2)";
        // Only the part after the last dot counts as the extension.
        QTest::newRow("two dots") << QStringList{"a.b.smc"} << "a.b.smc"
                                  << "a.b (2).smc";
    }
    void firstFreeName() {
        QFETCH(QStringList, taken);
        QFETCH(QString, wanted);
        QFETCH(QString, offered);
        // A new folder for each row, so no row meets names that another one took.
        QTemporaryDir dir;
        for (const QString& entry : taken) {
            if (entry.startsWith(QLatin1String("dir:")))
                QVERIFY(QDir(dir.path()).mkdir(entry.mid(4)));
            else if (entry.startsWith(QLatin1String("link:")))
                QVERIFY(
                    QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(entry.mid(5))));
            else {
                QFile file(dir.filePath(entry));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        // The whole path goes in and comes out, so the comparison also shows that the folder part
        // is left unchanged.
        const std::string folder = QFile::encodeName(dir.path()).toStdString() + "/";
        QCOMPARE(QString::fromStdString(FreeFileName(folder + wanted.toStdString())),
                 QString::fromStdString(folder) + offered);
    }
};

QTEST_GUILESS_MAIN(FreeFileNameTest)
#include "FreeFileNameTest.moc"
