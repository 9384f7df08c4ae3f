#include "header/CartHeader.h"
#include "header/RomFile.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTest>
#include <vector>

using namespace cartolux;

Q_DECLARE_METATYPE(cartolux::Mapping)

namespace {

struct Expected {
    const char* name;
    int copierOffset;
    Mapping mapping;
    quint64 headerOffset;
    QByteArray title;
};

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// The layout and title that the locator's rule gives for each file, worked out by hand from
// byte 299 and the bytes at both header places.
//
// Five of them have byte 299 = 0 without having a copier header (AUDIO, BANKHIROM,
// BANKHiROMFastROM, BANKHiROMSlowROM, GreenSpace_745aab2). The rule takes them to have one and
// reads 512 bytes too far: at 0x81C0, where they hold zeros or have already ended. That is the
// rule working as meant, not a fault to mend. Axel-F and HiColor1241DLair are LoROM images whose
// data at 0xFFC0 happens to start with a letter ("D", "Z"), so the rule reads them as HiROM.
const std::vector<Expected>& Expectations() {
    const QByteArray nuls(21, '\0');
    static const std::vector<Expected> rows = {
        {"8x8BGMap8BPP32x32.sfc", 0, Mapping::LoROM, 0x7FC0, "PPU BG 8X8 8BPP 32X32"},
        {"AUDIO.sfc", 512, Mapping::LoROM, 0x81C0, nuls}, // 32 KiB: past the end
        {"Axel-F.sfc", 0, Mapping::HiROM, 0xFFC0,
         Hex("442e0cca80ecaba9a9aaacdf14806776442222201f")},
        {"BANKHIROM.sfc", 512, Mapping::LoROM, 0x81C0, nuls},
        {"BANKHiROMFastROM.sfc", 512, Mapping::LoROM, 0x81C0, nuls},
        {"BANKHiROMSlowROM.sfc", 512, Mapping::LoROM, 0x81C0, nuls},
        {"BANKLOROM.sfc", 0, Mapping::LoROM, 0x7FC0, "LOROM BANKING TEST   "},
        {"BANKLoROMFastROM.sfc", 0, Mapping::LoROM, 0x7FC0, "BANK LOROM FASTROM   "},
        {"BANKLoROMSlowROM.sfc", 0, Mapping::LoROM, 0x7FC0, "BANK LOROM SLOWROM   "},
        {"BANKWRAM.sfc", 0, Mapping::LoROM, 0x7FC0, "BANK WRAM            "},
        {"CPUADC.sfc", 0, Mapping::LoROM, 0x7FC0, "65816 CPU TEST ADC   "},
        {"CPUMSC.sfc", 0, Mapping::LoROM, 0x7FC0, "65816 CPU TEST MSC   "},
        {"ControllerLatency.sfc", 0, Mapping::LoROM, 0x7FC0, "CONTROLLER LATENCY   "},
        {"FFVIIPrelude.sfc", 0, Mapping::LoROM, 0x7FC0, "FFVII PRELUDE SONG   "},
        {"GSU2BPP256x128FillPoly.sfc", 0, Mapping::LoROM, 0x7FC0, "GSU 2BPP FILL POLY   "},
        {"GSU8BPP256x192PlotPixel.sfc", 0, Mapping::LoROM, 0x7FC0, "GSU 8BPP PLOT PIXEL  "},
        {"GSUADD.sfc", 0, Mapping::LoROM, 0x7FC0, "GSU TEST ADD         "},
        {"GSUCACHEINJECT.sfc", 0, Mapping::LoROM, 0x7FC0, "GSU TEST CACHE INJECT"},
        {"GreenSpace.sfc", 0, Mapping::LoROM, 0x7FC0, "GREEN SPACE DEMO     "},
        {"GreenSpace_745aab2.sfc", 512, Mapping::LoROM, 0x81C0, nuls}, // 32 KiB: past the end
        {"HelloWorld.sfc", 0, Mapping::LoROM, 0x7FC0, "HELLO WORLD TEXT DEMO"},
        {"HiColor1241DLair.sfc", 0, Mapping::HiROM, 0xFFC0,
         Hex("5a449fdf9fc00cd10314c8bbe05c80000a51ff60e1")},
        {"HiColor575Myst.sfc", 0, Mapping::LoROM, 0x7FC0, "HI COLOR BLEND MYST  "},
        {"InterlaceRPG.sfc", 0, Mapping::LoROM, 0x7FC0, "INTERLACE RPG        "},
        {"MonsterFarmJump.sfc", 0, Mapping::LoROM, 0x7FC0, "MONSTER FARM JUMP    "},
        {"MonsterFarmJump_91c38a9.sfc", 0, Mapping::LoROM, 0x7FC0, "MONSTER FARM JUMP    "},
        {"MonsterFarmJump_f759907.sfc", 0, Mapping::LoROM, 0x7FC0, "MONSTER FARM JUMP    "},
        {"MosaicMode3.sfc", 0, Mapping::LoROM, 0x7FC0, "PPU MOSAIC MODE3 DEMO"},
        {"Perspective.sfc", 0, Mapping::LoROM, 0x7FC0, "MODE7PERSPECTIVE DEMO"},
        {"PlotLineMode7.sfc", 0, Mapping::LoROM, 0x7FC0, "PLOT LINE MODE7 DEMO "},
        {"PlotPixelMode7.sfc", 0, Mapping::LoROM, 0x7FC0, "PLOT PIXEL MODE7 DEMO"},
        {"RGB_24bits_palette_color_test_chart64PerTileRow.sfc", 0, Mapping::LoROM, 0x7FC0,
         "HICOL 64 PER TILE ROW"},
        {"SPC700ADC.sfc", 0, Mapping::LoROM, 0x7FC0, "SPC700 CPU TEST ADC  "},
        {"SpeechSynth.sfc", 0, Mapping::LoROM, 0x7FC0, "SPEECH SYNTHESIS     "},
        {"StarWars.sfc", 0, Mapping::LoROM, 0x7FC0, "STAR WARS            "},
        {"Touhou-BadApple!15FPS16ColInterlace.sfc", 0, Mapping::LoROM, 0x7FC0,
         "MSU1 TOUHOU BAD APPLE"},
        {"WaveHDMA.sfc", 0, Mapping::LoROM, 0x7FC0, "WAVE HDMA            "},
        {"XBandKeyboard.sfc", 0, Mapping::LoROM, 0x7FC0, "X-BAND KEYBOARD INPUT"},
        {"bsnesdemo_v1.sfc", 0, Mapping::LoROM, 0x7FC0, "bsnes test demo      "},
        // The same image behind a real copier header of 512 zero bytes.
        {"bsnesdemo_v1.smc", 512, Mapping::LoROM, 0x81C0, "bsnes test demo      "},
    };
    return rows;
}

} // namespace

class RealRomsTest : public QObject {
    Q_OBJECT

private slots:
    void everyRomHasAnExpectation();
    void header_data();
    void header();
};

void RealRomsTest::everyRomHasAnExpectation() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);

    QStringList expected;
    for (const auto& row : Expectations())
        expected << QString::fromLatin1(row.name);
    QStringList present = QDir(folder).entryList({"*.sfc", "*.smc"}, QDir::Files);
    present.sort(Qt::CaseInsensitive);
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(present, expected);
}

void RealRomsTest::header_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("copierOffset");
    QTest::addColumn<Mapping>("mapping");
    QTest::addColumn<quint64>("headerOffset");
    QTest::addColumn<QByteArray>("title");

    for (const auto& row : Expectations())
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.copierOffset << row.mapping
                                << row.headerOffset << row.title;
}

void RealRomsTest::header() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    QFETCH(QString, name);
    QFETCH(int, copierOffset);
    QFETCH(Mapping, mapping);
    QFETCH(quint64, headerOffset);
    QFETCH(QByteArray, title);

    RomFile rom(QDir(folder).filePath(name).toStdString());
    const CartHeader header = ReadCartHeader(rom, HeaderView::Properties);

    QCOMPARE(rom.error(), 0);
    QCOMPARE(header.layout.copierOffset, copierOffset);
    QCOMPARE(header.layout.mapping, mapping);
    QCOMPARE(quint64{header.layout.headerOffset}, headerOffset);
    QCOMPARE(QByteArray::fromStdString(header.title), title);
}

QTEST_GUILESS_MAIN(RealRomsTest)
#include "RealRomsTest.moc"
