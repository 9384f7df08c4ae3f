// cartolux-make-samples reads its arguments as the other programs do: --help and --version are
// answered, never taken for a folder to make.
#include "support/Fixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The -1 stands until a run ends normally, so a tool that did not start, hung or crashed matches
// neither the 0 nor the 2 that the tests expect.
struct Ran {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Ran Run(const QString& folder, const QStringList& arguments) {
    QProcess tool;
    // Relative names land here: an option wrongly taken for a folder would be made in the test's
    // own temporary folder, where the test then looks for it.
    tool.setWorkingDirectory(folder);
    tool.start(QStringLiteral(CARTOLUX_MAKE_SAMPLES), arguments);
    // False comes back for a failed start as well as after 60 seconds; a crash finishes in time,
    // so the exit status is asked too.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
        return {};
    return {tool.exitCode(), tool.readAllStandardOutput(), tool.readAllStandardError()};
}

} // namespace

class SampleMakerTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the rows by name, the test's own plus "_data", so the two must be renamed
    // together.
    void answersWithoutMakingAFolder_data();
    void answersWithoutMakingAFolder();
    void writesTheSamplesOnce();
};

void SampleMakerTest::answersWithoutMakingAFolder_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    const QByteArray tryHelp = "Try 'cartolux-make-samples --help' for more information.\n";
    QTest::newRow("--help") << QStringList{"--help"} << 0
                            << QByteArray("Usage: cartolux-make-samples FOLDER\n") << QByteArray();
    QTest::newRow("-h after a folder")
        << QStringList{"samples", "-h"} << 0 << QByteArray("Usage: cartolux-make-samples FOLDER\n")
        << QByteArray();
    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << QByteArray("cartolux-make-samples " CARTOLUX_VERSION "\n")
                               << QByteArray();
    QTest::newRow("unknown option")
        << QStringList{"--force", "samples"} << 2 << QByteArray()
        << "cartolux-make-samples: unknown option '--force'\n" + tryHelp;
    QTest::newRow("no folder") << QStringList{} << 2 << QByteArray()
                               << "cartolux-make-samples: no FOLDER given\n" + tryHelp;
    QTest::newRow("two folders") << QStringList{"a", "b"} << 2 << QByteArray()
                                 << "cartolux-make-samples: only one FOLDER, not also b\n" +
                                        tryHelp;
}

void SampleMakerTest::answersWithoutMakingAFolder() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QTemporaryDir folder;
    const Ran ran = Run(folder.path(), arguments);
    QCOMPARE(ran.exitCode, exitCode);
    // The rows hold just the first line of the output, and the help may go on after it; the error
    // output below is compared whole.
    QVERIFY2(ran.out.startsWith(out), ran.out.constData());
    QCOMPARE(ran.err, err);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A sample the user edited stays as it is on the next run; a missing one is written again.
void SampleMakerTest::writesTheSamplesOnce() {
    QTemporaryDir folder;
    QCOMPARE(Run(folder.path(), {QStringLiteral("my samples")}).exitCode, 0);
    QDir samples(folder.filePath(QStringLiteral("my samples")));
    const QStringList names = samples.entryList(QDir::Files);
    QCOMPARE(names.size(), 12);
    // The list is sorted by name, so the first two entries are different files: one is now three
    // bytes long, the other is gone.
    cartolux::test::WriteBytes(samples.path(), names[0], {1, 2, 3});
    QVERIFY(samples.remove(names[1]));
    QCOMPARE(Run(folder.path(), {QStringLiteral("my samples")}).exitCode, 0);
    // The same twelve names mean that the removed sample is back and that no copy of the edited
    // one was put beside it.
    QCOMPARE(samples.entryList(QDir::Files), names);
    // The octal escapes are the bytes 1, 2 and 3 written above, so the second run did not refresh
    // the edited sample.
    QCOMPARE(cartolux::test::ReadAll(samples.filePath(names[0])), QByteArray("\1\2\3"));
}

QTEST_GUILESS_MAIN(SampleMakerTest)
#include "SampleMakerTest.moc"
