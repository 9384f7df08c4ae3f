// cartolux-rom fix-checksum and verify as a user runs them over images of every kind the
// scored reading knows: the four bytes of the scored header's pair change and no other, every
// decided image comes out good, every undecided one is left byte for byte as it was.
#include "RomToolRun.h"
#include "support/DumpImages.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace cartolux;
using test::DumpImage;
using test::DumpRecipe;

namespace {

constexpr std::size_t kMiB = 0x100000;
constexpr qint64 kRefused = -1; // as the header offset of an image that must stay as it was

// QByteArray copies the bytes here, so the vector may be a temporary.
QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The exit code is not looked at. Output that is no JSON object gives an empty one, whose missing
// fields read as false or 0.
QJsonObject VerifyJson(const QString& path, const QProcessEnvironment& environment) {
    test::RomToolCall call;
    call.environment = environment;
    const test::RomToolRun run = test::RunRomTool({"verify", "--format", "json", path}, call);
    return QJsonDocument::fromJson(run.out).object();
}

} // namespace

class FixChecksumToolTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void onlyThePairChanges_data();
    void onlyThePairChanges();
    void realRomsAreAllFixed();
    void verifyAsTheFieldDoes_data();
    void verifyAsTheFieldDoes();

private:
    // Gives the tool a cache folder inside root_, so that a run neither sees the user's cache nor
    // leaves files in it.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), root_->filePath("cache"));
        return environment;
    }

    // A pointer because the folder is replaced for each row; assigning a new one deletes the old
    // folder with its files.
    std::unique_ptr<QTemporaryDir> root_;
};

// Qt Test calls this before each test function and again before each data row. The _data functions
// run ahead of it, so they must not use root_.
void FixChecksumToolTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
}

void FixChecksumToolTest::onlyThePairChanges_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<qint64>("header"); // the scored header's offset, or kRefused
    // Overrides goodChecksum whatever the recipe says, so each of these images needs fixing.
    const auto bad = [](DumpRecipe recipe) {
        recipe.goodChecksum = false;
        return Bytes(DumpImage(recipe));
    };
    QTest::newRow("LoROM 1 MiB") << bad({ScoredMapping::LoROM, kMiB}) << qint64(0x7FC0);
    // The offset counts from the start of the file: 0xFFC0 + 0x200 for the copier header =
    // 0x101C0.
    QTest::newRow("HiROM 2 MiB, copier")
        << bad({ScoredMapping::HiROM, 2 * kMiB, true}) << qint64(0x101C0);
    QTest::newRow("ExLoROM 48 Mbit") << bad({ScoredMapping::ExLoROM, 6 * kMiB}) << qint64(0x407FC0);
    QTest::newRow("ExLoROM 64 Mbit") << bad({ScoredMapping::ExLoROM, 8 * kMiB}) << qint64(0x407FC0);
    // Here the header lies 4 MiB further on: 0x400000 + 0xFFC0 + 0x200 = 0x4101C0.
    QTest::newRow("ExHiROM 48 Mbit, copier")
        << bad({ScoredMapping::ExHiROM, 6 * kMiB, true}) << qint64(0x4101C0);
    QTest::newRow("SPC7110 24 Mbit")
        << bad({ScoredMapping::HiROM, 3 * kMiB, false, false, false, 0x3A, 0xF5}) << qint64(0xFFC0);
    QTest::newRow("40 KiB") << bad({ScoredMapping::LoROM, 40 * 1024}) << qint64(0x7FC0);
    QTest::newRow("100 KiB") << bad({ScoredMapping::HiROM, 100 * 1024}) << qint64(0xFFC0);
    QByteArray letters = bad({ScoredMapping::LoROM, kMiB});
    // Exactly 21 characters replace 21 bytes, so nothing behind them moves. Readable letters at
    // the HiROM place must not draw the choice away from the real header at 0x7FC0.
    letters.replace(0xFFC0, 21, "DATA THAT READS LIKE ");
    QTest::newRow("LoROM, letters at 0xFFC0") << letters << qint64(0x7FC0);

    QTest::newRow("interleaved HiROM 16 Mbit")
        << bad({ScoredMapping::HiROM, 2 * kMiB, false, false, true}) << kRefused;
    QTest::newRow("interleaved HiROM 32 Mbit, copier")
        << bad({ScoredMapping::HiROM, 4 * kMiB, true, false, true}) << kRefused;
    // The image that was damaged: 48 Mbit of noise whose vectors point into the ROM.
    QByteArray noise = bad({ScoredMapping::ExLoROM, 6 * kMiB});
    // Wipes all 64 bytes of the only real header. The two lines below clear byte 0x15 of the lower
    // header places, 0x7FC0 and 0xFFC0, so that neither looks like a header by chance.
    noise.replace(0x407FC0, 0x40, QByteArray(0x40, '\0'));
    noise[0x7FD5] = 0;
    noise[0xFFD5] = 0;
    QTest::newRow("48 Mbit without a header") << noise << kRefused;
    QByteArray twins = bad({ScoredMapping::LoROM, 0x20000});
    // Both places now hold the same 64 bytes, and the line below changes only byte 0x15 of the
    // second. With two equally likely headers the tool has to refuse, since a wrong guess would
    // overwrite four bytes of data.
    twins.replace(0xFFC0, 0x40, twins.mid(0x7FC0, 0x40));
    twins[0xFFC0 + 0x15] = 0x21;
    twins[0x8000] = 0x78;
    QTest::newRow("both places alike") << twins << kRefused;
    QTest::newRow("0 bytes") << QByteArray() << kRefused;
    QTest::newRow("100 bytes") << QByteArray(100, 'A') << kRefused;
    QTest::newRow("1536 bytes") << QByteArray(1536, '\0') << kRefused;
}

void FixChecksumToolTest::onlyThePairChanges() {
    QFETCH(QByteArray, before);
    QFETCH(qint64, header);
    const QString path = root_->filePath("game.sfc");
    test::WriteBytes(root_->path(), "game.sfc", {before.begin(), before.end()});
    test::RomToolCall call;
    call.environment = environment();
    const test::RomToolRun run = test::RunRomTool({"fix-checksum", path}, call);
    const QByteArray after = test::ReadAll(path);
    QCOMPARE(after.size(), before.size());
    // A refusal has to show in three ways: exit code 1, a message that starts with the tool and
    // the path, and a file without a changed byte.
    if (header == kRefused) {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("cartolux-rom: " + path.toUtf8() + ": "), run.err.constData());
        QVERIFY2(!run.err.contains("File '"), run.err.constData());
        QVERIFY(after == before);
        return;
    }
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "fixed " + path.toUtf8() + "\n");
    // The pair fills the four bytes from 0x1C on in the header: for a header at 0x7FC0 that is
    // 0x7FDC to 0x7FDF. The loop only rules out changes elsewhere; that the new pair is right is
    // shown by the verify run below.
    for (qsizetype i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            QVERIFY2(i >= header + 0x1C && i < header + 0x20, qPrintable(QString::number(i, 16)));
    const QJsonObject verified = VerifyJson(path, environment());
    QCOMPARE(verified["header_offset"].toInteger(), header);
    QVERIFY(verified["checksum_ok"].toBool());
}

// Each real ROM's header place is decided, so each is fixed, whatever the list's rules say.
void FixChecksumToolTest::realRomsAreAllFixed() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    const QStringList names = test::RealRomNames();
    QCOMPARE(names.size(), 40);
    QStringList copies;
    for (const QString& name : names)
        copies << test::WritableCopyOfRealRom(name, root_->path());
    // An empty path would stand for no copy at all and must not reach the tool.
    QVERIFY(!copies.contains(QString()));
    test::RomToolCall call;
    call.environment = environment();
    // One run takes all the copies, so exit code 0 and an empty error output speak for the whole
    // list.
    const test::RomToolRun run = test::RunRomTool(QStringList{"fix-checksum"} + copies, call);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    for (const QString& name : names) {
        // The bytes before come from the original folder and those after from the copy, as the
        // tool only ever gets the copies.
        const QByteArray before = test::ReadAll(QDir(folder).filePath(name));
        const QByteArray after = test::ReadAll(root_->filePath(name));
        const QJsonObject verified = VerifyJson(root_->filePath(name), environment());
        QVERIFY2(verified["checksum_ok"].toBool(), qPrintable(name));
        const qint64 pair = verified["header_offset"].toInteger() + 0x1C;
        for (qsizetype i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                QVERIFY2(i >= pair && i < pair + 4, qPrintable(name));
    }
}

void FixChecksumToolTest::verifyAsTheFieldDoes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // the checksum column of the text table
    // Unlike bad above, this keeps goodChecksum as the recipe has it. The rows that leave it out
    // count on a good checksum being the default.
    const auto good = [](const DumpRecipe& recipe) {
        return Bytes(DumpImage(recipe));
    };
    QTest::newRow("SPC7110 24 Mbit")
        << good({ScoredMapping::HiROM, 3 * kMiB, false, true, false, 0x3A, 0xF5}) << "good";
    QTest::newRow("40 KiB") << good({ScoredMapping::LoROM, 40 * 1024}) << "good";
    QTest::newRow("100 KiB, copier") << good({ScoredMapping::LoROM, 100 * 1024, true}) << "good";
    // Verify puts interleaved images in order and judges them, while fix-checksum refuses to
    // change them.
    QTest::newRow("interleaved HiROM 24 Mbit")
        << good({ScoredMapping::HiROM, 3 * kMiB, false, true, true}) << "good (de-interleaved)";
    QTest::newRow("0 bytes") << QByteArray() << "none";
    QTest::newRow("100 bytes") << QByteArray(100, 'A') << "none";
    QTest::newRow("1536 bytes") << QByteArray(1536, '\0') << "none";
}

void FixChecksumToolTest::verifyAsTheFieldDoes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString path = root_->filePath("game.smc");
    test::WriteBytes(root_->path(), "game.smc", {bytes.begin(), bytes.end()});
    const QJsonObject json = VerifyJson(path, environment());
    QCOMPARE(json["checksum_ok"].toBool(), text != "none");
    // The keys have to be present even without a header: a missing key reads as undefined, which
    // isNull does not accept.
    for (const char* key : {"header_offset", "checksum", "complement", "computed", "mapping"})
        QCOMPARE(json[key].isNull(), text == "none");
    QCOMPARE(json["interleaved"].toBool(), text.contains("de-interleaved"));
    test::RomToolCall call;
    call.environment = environment();
    const test::RomToolRun run = test::RunRomTool({"verify", path}, call);
    // A file without a checksum is a finding and not a failure, so the "none" rows exit with 0 as
    // well.
    QCOMPARE(run.exitCode, 0);
    // The first line is the table's heading, and value gives an empty array if there is no second.
    // The two blanks mark the column's end, so "good" does not pass for "good (de-interleaved)".
    QVERIFY2(run.out.split('\n').value(1).startsWith(text.toUtf8() + "  "), run.out.constData());
}

QTEST_GUILESS_MAIN(FixChecksumToolTest)
#include "FixChecksumToolTest.moc"
