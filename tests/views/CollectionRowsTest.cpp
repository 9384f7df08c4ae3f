// The report's file column: a path below the report's folder by its part below it, any other
// whole.
#include "views/CollectionRows.h"

#include <QTest>

using namespace cartolux;

// Runs PathBelow over a table of folder and path pairs and compares each result with the text
// expected for it; QtTest calls the _data slot first, then the test slot once for each row.
class CollectionRowsTest final : public QObject {
    Q_OBJECT

private slots:
    void pathBelowTheFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a file") << "/roms/"
                                << "/roms/a.sfc"
                                << "a.sfc";
        // The same result as with the slash: the cut must not leave "/a.sfc".
        QTest::newRow("folder without its slash") << "/roms"
                                                  << "/roms/a.sfc"
                                                  << "a.sfc";
        // The archive's name stays in front of the entry, just as a subfolder's does.
        QTest::newRow("in an archive") << "/roms/"
                                       << "/roms/z.zip/a.sfc"
                                       << "z.zip/a.sfc";
        QTest::newRow("in a subfolder") << "/roms/"
                                        << "/roms/sub/a.sfc"
                                        << "sub/a.sfc";
        // "/roms" begins the text "/roms2/a.sfc" but is not its folder; a bare prefix test would
        // leave "2/a.sfc", so the match has to end at a slash.
        QTest::newRow("a folder of a longer name") << "/roms"
                                                   << "/roms2/a.sfc"
                                                   << "/roms2/a.sfc";
        QTest::newRow("elsewhere") << "/roms/"
                                   << "/other/a.sfc"
                                   << "/other/a.sfc";
        // An empty path lies below no folder and comes back empty.
        QTest::newRow("none") << "/roms/"
                              << ""
                              << "";
    }
    void pathBelowTheFolder() {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(PathBelow(folder.toStdString(), path.toStdString())),
                 shown);
    }
};

QTEST_GUILESS_MAIN(CollectionRowsTest)
#include "CollectionRowsTest.moc"
