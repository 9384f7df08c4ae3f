// The progress line of a run over many files: when it tells the time left.
#include "cli/FileProgress.h"

#include <QTest>

using cartolux::cli::ProgressLine;

class FileProgressTest final : public QObject {
    Q_OBJECT

private slots:
    void timeLeftOnceItCanBeTold_data();
    void timeLeftOnceItCanBeTold();
};

void FileProgressTest::timeLeftOnceItCanBeTold_data() {
    QTest::addColumn<int>("done");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("left");
    QTest::newRow("nothing done") << 0 << 0.2 << QString();
    // The first file took the start-up's time too: 100 files would seem to need 0:28.
    QTest::newRow("one file, fast") << 1 << 0.28 << QString();
    QTest::newRow("a few files") << 5 << 0.25 << "0:05 left";
    QTest::newRow("one file, half a second") << 1 << 0.5 << "0:50 left";
}

void FileProgressTest::timeLeftOnceItCanBeTold() {
    QFETCH(int, done);
    QFETCH(double, seconds);
    QFETCH(QString, left);
    const QString line =
        QString::fromStdString(ProgressLine(std::size_t(done), 100, seconds, "roms/game.sfc", 200));
    QVERIFY2(line.startsWith(QStringLiteral("[%1/100]").arg(done, 3)), qPrintable(line));
    QVERIFY2(line.endsWith("roms/game.sfc"), qPrintable(line));
    if (left.isEmpty())
        QVERIFY2(!line.contains("left"), qPrintable(line));
    else
        QVERIFY2(line.contains("files/s  " + left + "  roms/game.sfc"), qPrintable(line));
}

QTEST_GUILESS_MAIN(FileProgressTest)
#include "FileProgressTest.moc"
