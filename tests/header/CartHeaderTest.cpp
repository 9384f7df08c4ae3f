/*
 * Checks how the cartridge header is found and read. Byte 299 decides whether 512 bytes of copier
 * header come first, a letter at the HiROM title place decides the mapping, and the fields are
 * then read at fixed distances from the title. The views share that path but differ in how they
 * convert a maker code and which title they show. Tests of whole headers use images from
 * BuildRomImage; those that turn on single bytes set them in a blank image.
 */
#include "header/CartHeader.h"

#include "romimage/RomImageBuilder.h"

#include <QTest>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using namespace cartolux;

using Bytes = std::vector<std::uint8_t>;

Q_DECLARE_METATYPE(cartolux::Mapping)
Q_DECLARE_METATYPE(cartolux::HeaderView)
Q_DECLARE_METATYPE(Bytes)

namespace {

// The order is shared by kViewNames, by kStopsOnFailure and by the codes in licenseeCode_data, all
// looked up with the same index; viewTitle_data also counts on the ROM list being first. A view
// added or moved here has to be moved there too.
constexpr std::array kViews = {HeaderView::RomList, HeaderView::Properties, HeaderView::RomInfo,
                               HeaderView::Listing};
constexpr std::array kViewNames = {"ROM list", "Properties", "ROM info", "listing"};

// Zeros up to the HiROM place behind a copier header, with the copier test byte set.
Bytes BlankImage(bool copierHeader) {
    // 0x10400 bytes leave room for a HiROM header behind a copier header, at 0x101C0. The probe
    // byte is zero, no letter, so the image reads as LoROM until a test puts a letter there.
    Bytes image(0x10400, 0);
    image[299] = copierHeader ? 0x00 : 0x43;
    return image;
}

CartHeader Read(const Bytes& image, HeaderView view = HeaderView::Properties) {
    SpanByteSource source(image);
    return ReadCartHeader(source, view);
}

// Keeps the place and size of every read, to tell whether a reader strays from the header.
class RecordingSource final : public ByteSource {
public:
    // The end is exclusive: reading one byte at 299 is recorded as 299 to 300.
    struct Range {
        std::uint64_t first;
        std::uint64_t end;
    };

    explicit RecordingSource(std::span<const std::uint8_t> bytes)
        : bytes_(bytes) {}
    void read(std::uint64_t offset, std::span<std::uint8_t> out) override {
        // Records the size asked for, before the read, so a request reaching past the end of the
        // image counts in full.
        reads.push_back({offset, offset + out.size()});
        bytes_.read(offset, out);
    }

    std::vector<Range> reads;

private:
    SpanByteSource bytes_;
};

} // namespace

class CartHeaderTest : public QObject {
    Q_OBJECT

private slots:
    void layouts_data();
    void layouts();
    // Runs on the rows of layouts, so a layout added there is checked for stray reads as well.
    void readsOnlyTheHeader_data() { layouts_data(); }
    void readsOnlyTheHeader();
    void copierTestByte_data();
    void copierTestByte();
    void probeByte_data();
    void probeByte();
    void licenseeCode_data();
    void licenseeCode();
    void viewTitle_data();
    void viewTitle();
};

void CartHeaderTest::layouts_data() {
    QTest::addColumn<bool>("copierHeader");
    QTest::addColumn<Mapping>("mapping");
    QTest::addColumn<int>("copierOffset");
    QTest::addColumn<quint64>("headerOffset");

    QTest::newRow("LoROM") << false << Mapping::LoROM << 0 << quint64{0x7FC0};
    QTest::newRow("LoROM behind a copier header")
        << true << Mapping::LoROM << 512 << quint64{0x81C0};
    QTest::newRow("HiROM") << false << Mapping::HiROM << 0 << quint64{0xFFC0};
    QTest::newRow("HiROM behind a copier header")
        << true << Mapping::HiROM << 512 << quint64{0x101C0};
}

void CartHeaderTest::layouts() {
    QFETCH(bool, copierHeader);
    QFETCH(Mapping, mapping);
    QFETCH(int, copierOffset);
    QFETCH(quint64, headerOffset);

    // Every field has a value of its own, so a field read from its neighbour's place shows.
    const RomRecipe wanted{.copierHeader = copierHeader,
                           .mapping = mapping,
                           .title = "SUPER LAYOUT",
                           .typeCode = 0x02,
                           .romSizeCode = 0x0A,
                           .sramSizeCode = 0x03,
                           .countryCode = 0x0D,
                           .licenseeByte = 0x33,
                           .versionCode = 0x07,
                           .makerCode = "A4"};
    const CartHeader header = Read(BuildRomImage(wanted));

    QCOMPARE(header.layout.copierOffset, copierOffset);
    QCOMPARE(header.layout.mapping, mapping);
    QCOMPARE(quint64{header.layout.headerOffset}, headerOffset);
    // The title comes back with its padding: 12 characters and 9 blanks make the 21 bytes of the
    // field.
    QCOMPARE(QByteArray::fromStdString(header.title), QByteArray("SUPER LAYOUT         "));
    QCOMPARE(header.typeCode, 0x02);
    QCOMPARE(header.romSizeCode, 0x0A);
    QCOMPARE(header.sramSizeCode, 0x03);
    QCOMPARE(header.countryCode, 0x0D);
    QCOMPARE(header.licenseeByte, 0x33);
    QCOMPARE(header.versionCode, 0x07);
    QCOMPARE(QByteArray::fromStdString(header.makerCode), QByteArray("A4"));
    // The licensee byte 0x33 sends the reader to the maker code, whose two characters are read as
    // a hexadecimal number: "A4" gives 0xA4.
    QCOMPARE(header.licenseeCode, 0xA4);
}

void CartHeaderTest::readsOnlyTheHeader() {
    QFETCH(bool, copierHeader);
    QFETCH(Mapping, mapping);
    QFETCH(int, copierOffset);
    QFETCH(quint64, headerOffset);

    // With 0x33 as licensee byte the maker code is read too, so the test covers the widest stretch
    // a header read takes, from 16 bytes in front of the title.
    const RomRecipe wanted{.copierHeader = copierHeader, .mapping = mapping, .licenseeByte = 0x33};
    const Bytes image = BuildRomImage(wanted);
    RecordingSource source(image);
    ReadCartHeader(source, HeaderView::RomList);

    // The copier test byte, the probe byte, and the maker code through the version byte.
    const std::array<RecordingSource::Range, 3> allowed = {{
        {299, 300},
        {0xFFC0u + copierOffset, 0xFFC1u + copierOffset},
        {headerOffset - 0x10, headerOffset + 0x1C},
    }};
    // One read for each allowed range at most; fetching the fields byte by byte would fail here
    // even if every read stayed inside.
    QVERIFY2(source.reads.size() <= allowed.size(), "the header takes a handful of reads");
    for (const auto& read : source.reads) {
        // A read has to fit into a single range. One that begins in one range and ends in another
        // also covers bytes between them and counts as straying.
        const bool inside = std::any_of(allowed.begin(), allowed.end(), [&](const auto& range) {
            return read.first >= range.first && read.end <= range.end;
        });
        QVERIFY2(inside, qPrintable(QStringLiteral("read of 0x%1..0x%2 strays from the header")
                                        .arg(read.first, 0, 16)
                                        .arg(read.end, 0, 16)));
    }
}

void CartHeaderTest::copierTestByte_data() {
    QTest::addColumn<Bytes>("image");
    QTest::addColumn<int>("copierOffset");
    QTest::addColumn<quint64>("headerOffset");

    // Only zero means a copier header. 0x01 and 0xFF, the nearest and the farthest other values,
    // both mean that there is none.
    Bytes zero = BlankImage(false);
    zero[299] = 0x00;
    Bytes one = BlankImage(false);
    one[299] = 0x01;
    Bytes top = BlankImage(false);
    top[299] = 0xFF;
    QTest::newRow("byte 299 is 0") << zero << 512 << quint64{0x81C0};
    QTest::newRow("byte 299 is 1") << one << 0 << quint64{0x7FC0};
    QTest::newRow("byte 299 is 0xFF") << top << 0 << quint64{0x7FC0};

    const RomRecipe hiRom{.mapping = Mapping::HiROM};
    Bytes unlucky = BuildRomImage(hiRom);
    unlucky[299] = 0x00;
    // Taken to have a copier header, so the probe misses the title and lands past the end.
    QTest::newRow("HiROM image whose byte 299 happens to be 0")
        << unlucky << 512 << quint64{0x81C0};

    // The reverse case: the image does have a copier header, but 0x20 in byte 299 hides it. The
    // probe then looks at 0xFFC0, 512 bytes short of the title at 0x101C0, and the result is LoROM
    // without an offset.
    Bytes marked = BuildRomImage({.copierHeader = true, .mapping = Mapping::HiROM});
    marked[299] = 0x20;
    QTest::newRow("copier header whose byte 299 is not 0") << marked << 0 << quint64{0x7FC0};

    // Byte 299 lies past the end and reads as zero, which looks like a copier header. The place
    // reported is past the end as well: LocateHeader does not check the length, so its caller has
    // to.
    QTest::newRow("file ending before byte 299") << Bytes(100, 0x41) << 512 << quint64{0x81C0};
    QTest::newRow("empty file") << Bytes() << 512 << quint64{0x81C0};
}

void CartHeaderTest::copierTestByte() {
    QFETCH(Bytes, image);
    QFETCH(int, copierOffset);
    QFETCH(quint64, headerOffset);

    SpanByteSource source(image);
    const HeaderLayout layout = LocateHeader(source);
    QCOMPARE(layout.copierOffset, copierOffset);
    QCOMPARE(quint64{layout.headerOffset}, headerOffset);
}

void CartHeaderTest::probeByte_data() {
    QTest::addColumn<bool>("copierHeader");
    QTest::addColumn<quint64>("probeAt");
    QTest::addColumn<int>("probe");
    QTest::addColumn<Mapping>("mapping");

    // Both ends of the two letter ranges, 0x41 to 0x5A and 0x61 to 0x7A, with one letter from
    // within.
    for (const int letter : {0x41, 0x53, 0x5A, 0x61, 0x7A})
        QTest::addRow("0x%02X", letter) << false << quint64{0xFFC0} << letter << Mapping::HiROM;
    // The neighbours just outside both ranges, then a digit, a zero, and 0xC1, which is the letter
    // A with the top bit set and must not pass for one.
    for (const int other : {0x40, 0x5B, 0x60, 0x7B, 0x31, 0x00, 0xC1})
        QTest::addRow("0x%02X", other) << false << quint64{0xFFC0} << other << Mapping::LoROM;

    QTest::newRow("copier header, letter 512 bytes in")
        << true << quint64{0x101C0} << 0x53 << Mapping::HiROM;
    // Behind a copier header the probe moves along to 0x101C0, so a letter left at 0xFFC0 has no
    // say.
    QTest::newRow("copier header, letter at 0xFFC0 only")
        << true << quint64{0xFFC0} << 0x53 << Mapping::LoROM;
}

void CartHeaderTest::probeByte() {
    QFETCH(bool, copierHeader);
    QFETCH(quint64, probeAt);
    QFETCH(int, probe);
    QFETCH(Mapping, mapping);

    // Everything but the copier byte is zero, so the byte set below is all that can tip the
    // mapping.
    Bytes image = BlankImage(copierHeader);
    image[probeAt] = static_cast<std::uint8_t>(probe);
    SpanByteSource source(image);
    QCOMPARE(LocateHeader(source).mapping, mapping);
}

void CartHeaderTest::licenseeCode_data() {
    QTest::addColumn<HeaderView>("view");
    QTest::addColumn<int>("licenseeByte");
    QTest::addColumn<QByteArray>("makerBytes");
    QTest::addColumn<QByteArray>("makerCode");
    QTest::addColumn<int>("licenseeCode");
    QTest::addColumn<bool>("converted");
    QTest::addColumn<bool>("viewStops");

    // Whether a view gives up on a maker code that does not convert.
    constexpr std::array kStopsOnFailure = {true, false, true, false};

    // One code per view, in the order of kViews; nullopt where the conversion fails.
    using PerView = std::array<std::optional<int>, 4>;
    // Makes one row per view for a maker code behind licensee byte 0x33. Where the conversion
    // fails, a code of 0 is expected together with converted being false, so a failed 0 can be
    // told from a genuine one.
    const auto extended = [&](const char* name, QByteArray pair, PerView codes) {
        for (std::size_t v = 0; v < kViews.size(); ++v) {
            const bool converted = codes[v].has_value();
            QTest::addRow("%s, %s", name, kViewNames[v])
                << kViews[v] << 0x33 << pair << pair << codes[v].value_or(0) << converted
                << (!converted && kStopsOnFailure[v]);
        }
    };
    constexpr std::nullopt_t fails = std::nullopt;
    // With two hexadecimal digits of which the second is 0 to 9, all views agree: "33" gives 0x33,
    // which is 51, and the case of a letter makes no difference.
    extended("01", "01", {1, 1, 1, 1});
    extended("A4", "A4", {164, 164, 164, 164});
    extended("a4", "a4", {164, 164, 164, 164});
    extended("f1", "f1", {241, 241, 241, 241});
    extended("33", "33", {51, 51, 51, 51});
    extended("10, lowest second digit", "10", {16, 16, 16, 16});
    extended("19, highest second digit", "19", {25, 25, 25, 25});
    // Here the views part. Properties takes the leading hexadecimal digits, so "0F" gives 15 and
    // "1G" gives 1. The other three want a second character from 0 to 9 and otherwise settle on 0,
    // which still counts as converted.
    extended("0F", "0F", {0, 15, 0, 0});
    extended("FF", "FF", {0, 255, 0, 0});
    extended("1/, just below the digits", "1/", {0, 1, 0, 0});
    extended("1:, just above the digits", "1:", {0, 1, 0, 0});
    extended("1G", "1G", {0, 1, 0, 0});
    // The second character is a digit, so the three stricter views go on to convert, and all four
    // fail on the first character.
    extended("G1", "G1", {fails, fails, fails, fails});
    extended("blank 1", " 1", {fails, fails, fails, fails});
    // Properties finds no digit to start from and fails; the others stop at the second character,
    // which is no digit, and give 0. Since Properties does not give up on a failed conversion, no
    // view stops in this case.
    extended("two NULs", QByteArray(2, '\0'), {0, fails, 0, 0});

    // Any other licensee byte is the code itself; the maker code is not even looked at.
    for (std::size_t v = 0; v < kViews.size(); ++v) {
        // The maker code G1 would fail if it were converted, so a result of 52 shows that it was
        // left out. The header's makerCode is expected to stay empty for the same reason.
        QTest::addRow("0x34 beside maker code G1, %s", kViewNames[v])
            << kViews[v] << 0x34 << QByteArray("G1") << QByteArray() << 52 << true << false;
        QTest::addRow("0xFF, %s", kViewNames[v])
            << kViews[v] << 0xFF << QByteArray("G1") << QByteArray() << 255 << true << false;
    }
}

void CartHeaderTest::licenseeCode() {
    QFETCH(HeaderView, view);
    QFETCH(int, licenseeByte);
    QFETCH(QByteArray, makerBytes);
    QFETCH(QByteArray, makerCode);
    QFETCH(int, licenseeCode);
    QFETCH(bool, converted);
    QFETCH(bool, viewStops);

    // A blank image is LoROM without a copier header, which puts the maker code at 0x7FB0 and the
    // licensee byte at 0x7FDA.
    Bytes image = BlankImage(false);
    image[0x7FB0] = static_cast<std::uint8_t>(makerBytes[0]);
    image[0x7FB1] = static_cast<std::uint8_t>(makerBytes[1]);
    image[0x7FDA] = static_cast<std::uint8_t>(licenseeByte);
    const CartHeader header = Read(image, view);

    QCOMPARE(QByteArray::fromStdString(header.makerCode), makerCode);
    QCOMPARE(header.licenseeCode, licenseeCode);
    QCOMPARE(header.licenseeConverted, converted);
    // Two things must meet before a view stops: the conversion failed, and the rules of that view
    // count this as a failure. ReadCartHeader itself returns a header either way.
    QCOMPARE(!header.licenseeConverted && RulesOf(view).unconvertedMakerCodeFails, viewStops);
}

void CartHeaderTest::viewTitle_data() {
    QTest::addColumn<HeaderView>("view");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("shown");

    // Titles keep their NULs and blanks; the ROM list alone hides one with an odd first byte.
    const auto title = [](char first) {
        // The length 8 carries the NUL inside the literal along. With the first character and 12
        // blanks the title fills its 21 bytes.
        return first + QByteArray("ILE\0NAME", 8) + QByteArray(12, ' ');
    };
    // The slash and the brace are the neighbours of 0 and z, the ends of the accepted stretch; a
    // blank, a NUL and a byte above 0x7F are refused as well.
    for (const char first : {'\x20', '\xB0', '/', '{', '\0'}) {
        for (std::size_t v = 0; v < kViews.size(); ++v) {
            const QByteArray stored = title(first);
            // For index 0, the ROM list, the whole title is replaced by "J"; every other view
            // shows the stored bytes.
            QTest::addRow("first byte 0x%02X, %s", static_cast<unsigned char>(first), kViewNames[v])
                << kViews[v] << stored << (v == 0 ? QByteArray("J") : stored);
        }
    }
    // The digit 0 and the letter z are the outermost first bytes accepted, so the ROM list shows
    // these titles like any other view.
    for (const char first : {'0', 'z', 'F'}) {
        for (std::size_t v = 0; v < kViews.size(); ++v)
            QTest::addRow("first byte %c, %s", first, kViewNames[v])
                << kViews[v] << title(first) << title(first);
    }
}

void CartHeaderTest::viewTitle() {
    QFETCH(HeaderView, view);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, shown);

    Bytes image = BlankImage(false);
    std::copy(stored.begin(), stored.end(), image.begin() + 0x7FC0);
    const CartHeader header = Read(image, view);

    // The header keeps the title as stored, whatever the view. The replacement happens only in
    // ViewTitle, so code that needs the real bytes can still take them from header.title.
    QCOMPARE(QByteArray::fromStdString(header.title), stored);
    QCOMPARE(QByteArray::fromStdString(ViewTitle(header, view)), shown);
}

QTEST_GUILESS_MAIN(CartHeaderTest)
#include "CartHeaderTest.moc"
