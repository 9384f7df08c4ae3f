// DAT files: a game is found by its ROM's SHA-1 alone, never by CRC32 and size.
#include "verify/DatIndex.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cartolux;

namespace {

// Spelled in lower case here and in upper case in kDat, so a lookup with it matches only if the
// index ignores the case of hex digits.
constexpr const char* kSha1 = "30fe97f4b0dcc624bdf0523ce29a2d136df0ac7e";

// The decoy shares the dump's CRC32 and size but not its SHA-1, and comes first.
constexpr const char* kDat =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
    "\"http://www.logiqx.com/dats/datafile.dtd\">\n"
    "<datafile>\n"
    "  <header><name>Test DAT</name></header>\n"
    "  <game name=\"Decoy &amp; Co (World)\">\n"
    "    <description>Decoy</description>\n"
    "    <rom name=\"decoy.sfc\" size=\"262144\" crc=\"395D1E8C\" "
    "md5=\"00000000000000000000000000000000\" sha1=\"1111111111111111111111111111111111111111\"/>\n"
    "  </game>\n"
    "  <game name=\"Demo (World)\">\n"
    "    <rom name=\"demo.sfc\" size=\"262144\" crc=\"395d1e8c\" "
    "sha1=\"30FE97F4B0DCC624BDF0523CE29A2D136DF0AC7E\"/>\n"
    "  </game>\n"
    "</datafile>\n";

// Repeats kSha1 under another game name, to be loaded after kDat. That entry has neither size nor
// crc, and the file has no XML declaration or doctype, so none of these may be needed for a DAT to
// load.
constexpr const char* kSecondDat =
    "<datafile>\n"
    "  <game name=\"Other (Japan)\"><rom name=\"o.sfc\" size=\"1\" crc=\"1\" "
    "sha1=\"2222222222222222222222222222222222222222\"/></game>\n"
    "  <game name=\"Demo, again\"><rom name=\"d.sfc\" "
    "sha1=\"30fe97f4b0dcc624bdf0523ce29a2d136df0ac7e\"/></game>\n"
    "</datafile>\n";

} // namespace

// Each test builds its own DatIndex, so no DAT loaded by one test is seen by another; only the
// folder for the files is shared.
class DatIndexTest final : public QObject {
    Q_OBJECT

private slots:
    void matchesBySha1AloneInEitherCase();
    void aDecoyAloneIsNoMatch();
    void severalDats();
    void whatIsNoDat_data();
    void whatIsNoDat();

private:
    // The local QFile is closed on return, so the text is on disk before the caller loads the
    // path. If the file cannot be opened the path is still returned, and the failure shows up in
    // the caller's check.
    QString write(const QString& name, const QByteArray& text) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        return path;
    }

    // Tests may reuse a name such as a.dat, because opening with WriteOnly empties the old file
    // first.
    QTemporaryDir folder_;
};

void DatIndexTest::matchesBySha1AloneInEitherCase() {
    DatIndex index;
    QVERIFY(index.load(write(QStringLiteral("a.dat"), kDat).toStdString()));
    QCOMPARE(index.gameOf(kSha1), std::optional<std::string>("Demo (World)"));
    QCOMPARE(index.gameOf(QByteArray(kSha1).toUpper().toStdString()),
             std::optional<std::string>("Demo (World)"));
    // The attribute holds "&amp;amp;" as XML demands; the name comes back with the plain "&".
    QCOMPARE(index.gameOf("1111111111111111111111111111111111111111"),
             std::optional<std::string>("Decoy & Co (World)"));
}

void DatIndexTest::aDecoyAloneIsNoMatch() {
    QByteArray decoyOnly(kDat);
    // The replacement is case-sensitive, so it must name the digest in kDat's upper case. The Demo
    // entry keeps its CRC32 and size, which leaves two entries that agree on those and none on the
    // SHA-1.
    decoyOnly.replace("30FE97F4B0DCC624BDF0523CE29A2D136DF0AC7E",
                      "3333333333333333333333333333333333333333");
    DatIndex index;
    QVERIFY(index.load(write(QStringLiteral("decoy.dat"), decoyOnly).toStdString()));
    QVERIFY(!index.gameOf(kSha1));
}

void DatIndexTest::severalDats() {
    DatIndex index;
    QVERIFY(index.load(write(QStringLiteral("a.dat"), kDat).toStdString()));
    // A second load adds to the index: afterwards both "Other (Japan)" and the first file's game
    // are found.
    QVERIFY(index.load(write(QStringLiteral("b.dat"), kSecondDat).toStdString()));
    QCOMPARE(index.gameOf("2222222222222222222222222222222222222222"),
             std::optional<std::string>("Other (Japan)"));
    // The first DAT that names a SHA-1 keeps it.
    QCOMPARE(index.gameOf(kSha1), std::optional<std::string>("Demo (World)"));
}

void DatIndexTest::whatIsNoDat_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("broken XML") << QByteArray("<datafile><game name=\"x\">");
    QTest::newRow("other XML") << QByteArray("<html><body/></html>");
    QTest::newRow("empty") << QByteArray();
}

void DatIndexTest::whatIsNoDat() {
    QFETCH(QByteArray, text);
    DatIndex index;
    std::string error;
    QVERIFY(!index.load(write(QStringLiteral("bad.dat"), text).toStdString(), &error));
    QVERIFY(!error.empty());
    // The same string still holds the message of the failed load above, so the exact comparison
    // also shows that a new failure replaces the old text.
    QVERIFY(!index.load(folder_.filePath(QStringLiteral("missing.dat")).toStdString(), &error));
    QCOMPARE(error, std::string("cannot read it"));
}

QTEST_GUILESS_MAIN(DatIndexTest)
#include "DatIndexTest.moc"
