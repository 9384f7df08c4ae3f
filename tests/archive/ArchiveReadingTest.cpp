/*
 * Exercises the reading of zip and 7z archives: listing their ROM entries, reading a cartridge
 * header out of an entry, streaming an entry and extracting it to a file. The usual path is to
 * write an archive, list it, and hand an ArchiveEntry from that listing to ArchiveEntrySource,
 * StreamArchiveEntry or ExtractArchiveEntry, which look the entry up in the archive again. Results
 * are held against the same image read from memory. Errors are errno values throughout, with 0 for
 * success: the listing sets a reference, the source keeps its error for error(), and streaming and
 * extraction return theirs. Damaged archives are made by writing a good one and then altering its
 * bytes.
 */
#include "archive/ArchiveEntrySource.h"
#include "archive/ArchiveEntryStream.h"
#include "archive/ArchiveExtraction.h"
#include "archive/ArchiveListing.h"
#include "header/CartHeader.h"
#include "support/ArchiveFixtures.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>

using namespace cartolux;
using test::ArchiveFormat;
using test::ArchiveMember;

// Needed at global scope for the enum to be carried in the data tables' QVariants.
Q_DECLARE_METATYPE(ArchiveFormat)

namespace {

using Bytes = std::vector<std::uint8_t>;

// The rows shared by the tests that vary nothing but the format. Qt Test calls a test's _data
// function first and then the test once for each row.
void AddFormatRows() {
    QTest::addColumn<ArchiveFormat>("format");
    QTest::newRow("zip stored") << ArchiveFormat::ZipStored;
    QTest::newRow("zip deflated") << ArchiveFormat::ZipDeflated;
    QTest::newRow("7z") << ArchiveFormat::SevenZip;
}

// Offsets 512 on hold the header of a LoROM image, so a flipped byte there changes no field.
Bytes PatternedImage(std::size_t size) {
    Bytes image = BuildRomImage({.imageSize = size});
    // The pattern begins at 0x10000, past both header places, 0x7FC0 and 0xFFC0, so an image of up
    // to 64 KiB gets none. It starts 128, 135, 142; the shifted term adds one every 512 bytes, so
    // that the block at 0x10200 starts with 129 and is not a copy of the one before.
    for (std::size_t i = 0x10000; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
    return image;
}

// Bytes that do not compress, as much of a real ROM's do not, but for the header's own.
Bytes IncompressibleImage(const RomRecipe& recipe, std::uint32_t seed) {
    Bytes image = BuildRomImage(recipe);
    const std::size_t header = recipe.mapping == Mapping::HiROM ? 0xFFC0 : 0x7FC0;
    for (std::size_t i = 0; i < image.size(); ++i) {
        // A linear congruential step in 32-bit unsigned arithmetic, where overflow simply wraps.
        // The same seed gives the same image on each run, and a different seed a different one.
        seed = seed * 1103515245 + 12345;
        // Kept as built are byte 299 and the range from 0x10 before the header to 0x1F after its
        // start, for LoROM 0x7FB0 to 0x7FDF. The byte written comes from the upper half of the
        // seed, as the low bits of such a generator repeat after a few steps.
        if (i != 299 && (i + 0x10 < header || i >= header + 0x20))
            image[i] = static_cast<std::uint8_t>(seed >> 16);
    }
    return image;
}

// A failed listing comes back as an empty one, with the error in the test log, so a caller's check
// of the size fails with its cause on record.
std::vector<ArchiveEntry> Listed(const QString& path) {
    int error = 0;
    const auto entries = ListRomEntries(test::NativePath(path), error);
    if (!entries)
        qWarning("listing failed: %d", error);
    return entries.value_or(std::vector<ArchiveEntry>{});
}

// The archive's first ROM entry, as the list has it.
ArchiveEntry FirstRom(const QString& path) {
    const std::vector<ArchiveEntry> entries = Listed(path);
    return entries.empty() ? ArchiveEntry{} : entries.front();
}

// Collects an entry as it is streamed. What arrived before a failure is returned as well, so the
// bytes mean nothing until error has been looked at; largestChunk tells how big the pieces were.
Bytes Streamed(const QString& path, const ArchiveEntry& entry, int& error,
               std::size_t& largestChunk) {
    Bytes data;
    largestChunk = 0;
    error =
        StreamArchiveEntry(test::NativePath(path), entry, [&](std::span<const std::uint8_t> chunk) {
            largestChunk = std::max(largestChunk, chunk.size());
            data.insert(data.end(), chunk.begin(), chunk.end());
            // True asks for the next chunk; false would end the stream with ECANCELED.
            return true;
        });
    return data;
}

QStringList FolderContents(const QString& folder) {
    // Hidden and System are included so that a leftover dot file or a dangling link is seen too.
    // The names come sorted, which lets the tests compare against a plain list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// The first byte of the stored image, found by its pattern, flipped: the stored CRC32 no longer
// fits.
void DamageStoredData(const QString& path, const Bytes& image) {
    // Fits just an archive whose entry is stored uncompressed, as the pattern is searched for in
    // the raw file, and an image of at least 0x10000 + 64 bytes, as that is where the pattern is
    // taken from.
    QByteArray bytes = test::ReadAll(path);
    const QByteArray pattern(reinterpret_cast<const char*>(image.data()) + 0x10000, 64);
    const qsizetype at = bytes.indexOf(pattern);
    // A match at 0 is impossible in a zip that begins with its entry's local header, so 0 counts
    // as a failure just as -1 does.
    QVERIFY(at > 0);
    bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Writes the lowest byte first, as zip fields have it: 0xFFFFFFF0 becomes F0 FF FF FF. The four
// bytes from `at` on must already exist.
void PatchLittleEndian(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The uncompressed size in the zip's local header and central directory set to `claimed`, as a
// zip bomb has it.
void ClaimSize(const QString& path, std::uint32_t claimed) {
    QByteArray bytes = test::ReadAll(path);
    // Counted from each record's signature. The central record has a two-byte field more near its
    // start, the version that made it, hence 24 instead of 22.
    constexpr qsizetype kLocalSizeAt = 22;
    constexpr qsizetype kCentralSizeAt = 24;
    // The first record of each kind is taken, so the archive should hold a single entry. The
    // compressed size and the CRC32 keep their true values.
    const qsizetype local = bytes.indexOf("PK\x03\x04");
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    QVERIFY(local >= 0 && central > local);
    PatchLittleEndian(bytes, local + kLocalSizeAt, claimed);
    PatchLittleEndian(bytes, central + kCentralSizeAt, claimed);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class ArchiveReadingTest final : public QObject {
    Q_OBJECT

    test::TemporaryFolder folder_;

    // There is no init(), so one folder serves the whole run: a data row writes over the archive
    // that the row before it left under the same name.
    QString pathOf(const QString& name) const { return folder_.filePath(name); }

private slots:
    void listsTheRomEntriesOnly_data() { AddFormatRows(); }
    void listsTheRomEntriesOnly() {
        QFETCH(ArchiveFormat, format);
        const Bytes first = BuildRomImage({});
        const Bytes second = BuildRomImage({.mapping = Mapping::HiROM, .title = "SECOND"});
        const QString inner = pathOf("inner.zip");
        // A ROM inside an archive inside the archive: the listing must not go down into it, and
        // must not take inner.zip itself for a ROM either.
        test::WriteArchive(inner, format, {{"nested.smc", first}});
        test::WriteArchive(pathOf("set.zip"), format,
                           {{"readme.txt", {'h', 'i'}},
                            {"game.smc", first},
                            {"inner.zip", test::FileBytes(inner)},
                            {"sub", {}, true},
                            {"sub/second.SFC", second}});
        const std::vector<ArchiveEntry> entries = Listed(pathOf("set.zip"));
        QCOMPARE(entries.size(), std::size_t{2});
        // The text file stands before it in the archive, so the first ROM in the listing is not
        // the first entry stored.
        QCOMPARE(entries[0].name, std::string("game.smc"));
        QCOMPARE(entries[0].size, std::uint64_t{first.size()});
        // The folder is part of the name, and the upper-case extension counts as a ROM's.
        QCOMPARE(entries[1].name, std::string("sub/second.SFC"));
        QCOMPARE(entries[1].size, std::uint64_t{second.size()});
        // The index leads back to the entry, whatever order the format stores them in.
        ArchiveEntrySource back(test::NativePath(pathOf("set.zip")), entries[1]);
        // Six characters and 15 spaces fill the header's 21-byte title field. The title also shows
        // that the second ROM was reached and not the first.
        QCOMPARE(ReadCartHeader(back, HeaderView::RomInfo).title,
                 std::string("SECOND") + std::string(15, ' '));
    }

    // A 7z keeps its entries in one compressed block; the library cannot skip a whole entry of
    // such data to reach the next one, so the entries before it are read through.
    void laterEntryOfASolid7zIsRead() {
        constexpr std::size_t kSize = 256 * 1024;
        // Data that does not compress keeps the block long, so 256 KiB really have to be read
        // through before the second entry begins. Seed and mapping differ, so bytes of the first
        // entry cannot pass for the second's.
        const Bytes first = IncompressibleImage({.title = "FIRST", .imageSize = kSize}, 1);
        const Bytes second = IncompressibleImage(
            {.mapping = Mapping::HiROM, .title = "SECOND", .imageSize = kSize}, 2);
        test::WriteArchive(pathOf("pair.7z"), ArchiveFormat::SevenZip,
                           {{"a.sfc", first}, {"b.sfc", second}});
        const std::vector<ArchiveEntry> entries = Listed(pathOf("pair.7z"));
        QCOMPARE(entries.size(), std::size_t{2});
        ArchiveEntrySource entry(test::NativePath(pathOf("pair.7z")), entries[1]);
        SpanByteSource loose(second);
        QCOMPARE(ReadCartHeader(entry, HeaderView::RomList),
                 ReadCartHeader(loose, HeaderView::RomList));
        QCOMPARE(entry.error(), 0);
        // Starts at -1, so the 0 expected below must have been set by the streaming itself.
        int error = -1;
        std::size_t largestChunk = 0;
        QCOMPARE(Streamed(pathOf("pair.7z"), entries[1], error, largestChunk), second);
        QCOMPARE(error, 0);
    }

    void headerOfAnEntryIsTheImagesHeader_data() {
        QTest::addColumn<ArchiveFormat>("format");
        QTest::addColumn<RomRecipe>("recipe");
        // Five recipes in three formats make 15 rows. The 300-byte image ends long before either
        // header place, so it asks whether an entry treats reads past its end as a loose image
        // does.
        const std::pair<const char*, RomRecipe> recipes[] = {
            {"LoROM", {.title = "LOROM ENTRY"}},
            {"HiROM", {.mapping = Mapping::HiROM, .title = "HiROM entry"}},
            {"LoROM behind a copier header", {.copierHeader = true, .title = "COPIER LO"}},
            {"HiROM behind a copier header",
             {.copierHeader = true, .mapping = Mapping::HiROM, .title = "Copier Hi"}},
            {"short image", {.imageSize = 300}},
        };
        for (const auto& [name, recipe] : recipes) {
            QTest::addRow("zip stored, %s", name) << ArchiveFormat::ZipStored << recipe;
            QTest::addRow("zip deflated, %s", name) << ArchiveFormat::ZipDeflated << recipe;
            QTest::addRow("7z, %s", name) << ArchiveFormat::SevenZip << recipe;
        }
    }
    void headerOfAnEntryIsTheImagesHeader() {
        QFETCH(ArchiveFormat, format);
        QFETCH(RomRecipe, recipe);
        const Bytes image = test::NoisyRomImage(recipe);
        // The name stays one.zip even in the 7z rows, so the format has to be recognised by the
        // content and not by the extension.
        test::WriteArchive(pathOf("one.zip"), format, {{"one.smc", image}});
        // Each view gets a source of its own, so the second cannot live on what the first one
        // read.
        for (const HeaderView view : {HeaderView::RomList, HeaderView::Properties}) {
            ArchiveEntrySource entry(test::NativePath(pathOf("one.zip")),
                                     FirstRom(pathOf("one.zip")));
            SpanByteSource loose(image);
            QCOMPARE(ReadCartHeader(entry, view), ReadCartHeader(loose, view));
            std::array<std::uint8_t, 512> fromEntry{}, fromImage{};
            // Reads the start after the header, so the source has to serve an earlier offset than
            // those it has already been to. For the 300-byte image the last 212 bytes lie past the
            // end and must match what the loose source gives.
            entry.read(0, fromEntry);
            loose.read(0, fromImage);
            QCOMPARE(fromEntry, fromImage);
            QCOMPARE(entry.error(), 0);
            QCOMPARE(entry.length(), std::uint64_t{image.size()});
        }
    }

    void streamGivesTheWholeEntryInChunks_data() { AddFormatRows(); }
    void streamGivesTheWholeEntryInChunks() {
        QFETCH(ArchiveFormat, format);
        // 300 KiB cannot fit into fewer than five chunks of at most 64 KiB, so the pieces have to
        // be joined in the right order. The text file stored first keeps the ROM off the archive's
        // first place.
        const Bytes image = PatternedImage(300 * 1024);
        test::WriteArchive(pathOf("big.zip"), format, {{"a.txt", {'x'}}, {"big.sfc", image}});
        int error = -1;
        std::size_t largestChunk = 0;
        QCOMPARE(Streamed(pathOf("big.zip"), FirstRom(pathOf("big.zip")), error, largestChunk),
                 image);
        QCOMPARE(error, 0);
        QVERIFY(largestChunk <= 64 * 1024);
        // A receiver that refuses its first chunk ends the stream, and that is told apart from a
        // failure of the archive by its own error.
        const int stopped =
            StreamArchiveEntry(test::NativePath(pathOf("big.zip")), FirstRom(pathOf("big.zip")),
                               [](auto) { return false; });
        QCOMPARE(stopped, ECANCELED);
    }

    // The good archives are written once here and cut down in memory; the test then writes each
    // row's bytes to bad.zip.
    void archiveThatCannotBeRead_data() {
        QTest::addColumn<QByteArray>("content");
        const Bytes image = BuildRomImage({});
        test::WriteArchive(pathOf("whole.zip"), ArchiveFormat::ZipDeflated, {{"a.smc", image}});
        test::WriteArchive(pathOf("whole.7z"), ArchiveFormat::SevenZip, {{"a.smc", image}});
        const QByteArray zip = test::ReadAll(pathOf("whole.zip"));
        const QByteArray sevenZip = test::ReadAll(pathOf("whole.7z"));
        QTest::newRow("zip cut in half") << zip.left(zip.size() / 2);
        // A zip ends with the record that leads to its directory, so losing even the last byte
        // spoils the way in.
        QTest::newRow("zip without its last byte") << zip.chopped(1);
        QTest::newRow("7z cut in half") << sevenZip.left(sevenZip.size() / 2);
        // 32 bytes are the fixed start header of a 7z, which points to a directory further on that
        // is no longer there.
        QTest::newRow("7z signature only") << sevenZip.left(32);
        QTest::newRow("text named .zip") << QByteArray("not an archive at all\n");
        QTest::newRow("empty") << QByteArray();
    }
    void archiveThatCannotBeRead() {
        QFETCH(QByteArray, content);
        QFile file(pathOf("bad.zip"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        int error = 0;
        QVERIFY(!ListRomEntries(test::NativePath(pathOf("bad.zip")), error));
        QCOMPARE(error, EBADMSG);
        // Made by hand, as there is no listing to take an entry from; the source has to find out
        // for itself that the archive cannot be read.
        ArchiveEntrySource entry(test::NativePath(pathOf("bad.zip")), ArchiveEntry{"a.smc", 0, 0});
        // Filled with ones so that the zeros expected afterwards prove that a failed read clears
        // the buffer and does not leave old bytes in it.
        std::array<std::uint8_t, 4> bytes{1, 1, 1, 1};
        entry.read(0x7FC0, bytes);
        QCOMPARE(entry.error(), EBADMSG);
        QCOMPARE(bytes, (std::array<std::uint8_t, 4>{}));
    }

    // A file that is not there keeps the system's own ENOENT, as distinct from the EBADMSG of one
    // that is there but makes no sense.
    void missingArchiveGivesTheSystemsError() {
        int error = 0;
        QVERIFY(!ListRomEntries(test::NativePath(pathOf("gone.zip")), error));
        QCOMPARE(error, ENOENT);
    }

    void encryptedEntryIsListedButNotRead() {
        const Bytes image = BuildRomImage({});
        // The last argument is the password the entry is encrypted with. Zip encryption covers an
        // entry's data and not its name, which is why the listing still works.
        test::WriteArchive(pathOf("locked.zip"), ArchiveFormat::ZipDeflated,
                           {{"locked.smc", image}}, "secret");
        QCOMPARE(Listed(pathOf("locked.zip")).size(), std::size_t{1});
        ArchiveEntrySource entry(test::NativePath(pathOf("locked.zip")),
                                 FirstRom(pathOf("locked.zip")));
        std::array<std::uint8_t, 1> byte{};
        entry.read(299, byte);
        QCOMPARE(entry.error(), EACCES);
        int error = 0;
        std::size_t largestChunk = 0;
        // No byte may reach the receiver: encrypted data passed on as if it were the ROM would be
        // worse than the error.
        QVERIFY(Streamed(pathOf("locked.zip"), FirstRom(pathOf("locked.zip")), error, largestChunk)
                    .empty());
        QCOMPARE(error, EACCES);
    }

    void damagedEntryFailsAtItsEndAndExtractsNothing() {
        // Twice 0x10000 long, which gives DamageStoredData the pattern it looks for.
        const Bytes image = PatternedImage(128 * 1024);
        test::WriteArchive(pathOf("crc.zip"), ArchiveFormat::ZipStored, {{"crc.smc", image}});
        DamageStoredData(pathOf("crc.zip"), image);
        int error = 0;
        std::size_t largestChunk = 0;
        // The returned bytes are ignored: the checksum can be judged at the entry's end, by which
        // time chunks have already been passed on.
        Streamed(pathOf("crc.zip"), FirstRom(pathOf("crc.zip")), error, largestChunk);
        QCOMPARE(error, EBADMSG);

        test::TemporaryFolder target;
        QCOMPARE(ExtractArchiveEntry(test::NativePath(pathOf("crc.zip")),
                                     FirstRom(pathOf("crc.zip")),
                                     test::NativePath(target.filePath("crc.smc"))),
                 EBADMSG);
        // Empty means that neither the target nor any temporary file beside it is left behind
        // after the failure.
        QCOMPARE(FolderContents(target.path()), QStringList());
    }

    // An entry small enough that reading its header reaches its end is found damaged there.
    void smallDamagedEntryFailsItsHeaderRead() {
        // At 0x8000 bytes the image ends before the place DamageStoredData takes its pattern from,
        // so this test lays its own, from 0x1000 up to 0x7000, clear of the header at 0x7FC0.
        Bytes image = BuildRomImage({.title = "SMALL", .imageSize = 0x8000});
        for (std::size_t i = 0x1000; i < 0x7000; ++i)
            image[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
        test::WriteArchive(pathOf("small.zip"), ArchiveFormat::ZipStored, {{"small.smc", image}});
        QByteArray bytes = test::ReadAll(pathOf("small.zip"));
        // The run begins 16, 23, 30 and also occurs in earlier blocks of the pattern, so the match
        // need not be at 0x2000. Anywhere in the pattern will do, since the checksum covers the
        // whole entry.
        const qsizetype at =
            bytes.indexOf(QByteArray(reinterpret_cast<const char*>(image.data()) + 0x2000, 64));
        QVERIFY(at > 0);
        bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
        test::WriteBytes(folder_.path(), "small.zip", {bytes.begin(), bytes.end()});
        ArchiveEntrySource entry(test::NativePath(pathOf("small.zip")),
                                 FirstRom(pathOf("small.zip")));
        (void)ReadCartHeader(entry, HeaderView::RomList);
        QCOMPARE(entry.error(), EBADMSG);
    }

    void entryClaimingGigabytesIsNeverDecompressedWhole() {
        // Far longer than the header reading decompresses, so the claim is never found out.
        const Bytes image = PatternedImage(1024 * 1024);
        test::WriteArchive(pathOf("bomb.zip"), ArchiveFormat::ZipDeflated, {{"bomb.smc", image}});
        // Sixteen bytes short of 4 GiB. The value stays below 0xFFFFFFFF, which a zip uses to say
        // that the real size is in a Zip64 field.
        ClaimSize(pathOf("bomb.zip"), 0xFFFFFFF0u);
        // The listing passes the claim on unchecked, and so does length() below; it is the
        // streaming and the extraction that refuse it.
        QCOMPARE(Listed(pathOf("bomb.zip")).front().size, std::uint64_t{0xFFFFFFF0u});
        ArchiveEntrySource entry(test::NativePath(pathOf("bomb.zip")),
                                 FirstRom(pathOf("bomb.zip")));
        SpanByteSource loose(image);
        QCOMPARE(ReadCartHeader(entry, HeaderView::RomList),
                 ReadCartHeader(loose, HeaderView::RomList));
        QCOMPARE(entry.error(), 0);
        QCOMPARE(entry.length(), std::uint64_t{0xFFFFFFF0u});
        int error = 0;
        std::size_t largestChunk = 0;
        // Refused before the first chunk, not after decompressing up to the limit.
        QVERIFY(Streamed(pathOf("bomb.zip"), FirstRom(pathOf("bomb.zip")), error, largestChunk)
                    .empty());
        QCOMPARE(error, EFBIG);
        test::TemporaryFolder target;
        QCOMPARE(ExtractArchiveEntry(test::NativePath(pathOf("bomb.zip")),
                                     FirstRom(pathOf("bomb.zip")),
                                     test::NativePath(target.filePath("bomb.smc"))),
                 EFBIG);
        QCOMPARE(FolderContents(target.path()), QStringList());
    }

    void entryLargerThanAnyCartridgeStopsStreaming() {
        // One byte over the limit, and honestly declared, unlike the claim in the test above.
        // Zeros deflate to very little, so the archive itself stays small.
        const Bytes zeros(kLargestArchivedRom + 1);
        test::WriteArchive(pathOf("huge.zip"), ArchiveFormat::ZipDeflated, {{"huge.smc", zeros}});
        int error = 0;
        std::size_t largestChunk = 0;
        Streamed(pathOf("huge.zip"), FirstRom(pathOf("huge.zip")), error, largestChunk);
        QCOMPARE(error, EFBIG);
    }

    void namesAreNeverPaths_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("parent folder") << QByteArray("../escape.smc") << "escape.smc";
        QTest::newRow("deep parent") << QByteArray("a/../../../x.sfc") << "x.sfc";
        QTest::newRow("absolute") << QByteArray("/tmp/abs.smc") << "abs.smc";
    }
    void namesAreNeverPaths() {
        QFETCH(QByteArray, name);
        QFETCH(QString, suggested);
        test::TemporaryFolder work;
        // The archive lies one folder down, so that a file written to "../escape.smc" would land
        // in the work folder, where the check at the end would see it.
        QDir(work.path()).mkdir("inside");
        const QString archive = work.filePath("inside/names.zip");
        const Bytes image = BuildRomImage({.title = "NAMED"});
        test::WriteArchive(archive, ArchiveFormat::ZipDeflated, {{name.toStdString(), image}});
        const std::vector<ArchiveEntry> entries = Listed(archive);
        QCOMPARE(entries.size(), std::size_t{1});
        // The listing keeps the name exactly as stored; it is cut down to its last part when a
        // file name is suggested.
        QCOMPARE(QByteArray::fromStdString(entries.front().name), name);
        QCOMPARE(QString::fromStdString(ExtractedFileName(entries.front().name)), suggested);

        // The caller alone decides where the file goes. Its name has nothing in common with the
        // entry's, so the two folder checks below show that the entry's path had no say.
        const QString target = work.filePath("inside/chosen.smc");
        QCOMPARE(ExtractArchiveEntry(test::NativePath(archive), entries.front(),
                                     test::NativePath(target)),
                 0);
        QCOMPARE(test::FileBytes(target), image);
        QCOMPARE(FolderContents(work.path()), QStringList{"inside"});
        QCOMPARE(FolderContents(work.filePath("inside")), (QStringList{"chosen.smc", "names.zip"}));
    }

    // Without the zip's UTF-8 flag a name is in the zip's own code page, CP437.
    void nameWithoutTheUtf8FlagIsReadInTheZipsCodePage() {
        test::WriteArchive(pathOf("raw.zip"), ArchiveFormat::ZipDeflated,
                           {{"cafX.smc", BuildRomImage({})}});
        QByteArray bytes = test::ReadAll(pathOf("raw.zip"));
        // Once in the local header and once in the central directory; both are replaced below, so
        // the two still agree.
        QCOMPARE(bytes.count("cafX.smc"), 2);
        // One byte for one byte, so no length or offset in the zip has to change. The name was
        // plain ASCII when the archive was written, and the byte is put in afterwards so that no
        // UTF-8 flag goes with it.
        bytes.replace("cafX.smc", "caf\xE9.smc");
        QFile file(pathOf("raw.zip"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const std::vector<ArchiveEntry> entries = Listed(pathOf("raw.zip"));
        QCOMPARE(entries.size(), std::size_t{1});
        // 0xE9 is the Greek capital theta in CP437, where Latin-1 would have made it an e with an
        // acute accent.
        QCOMPARE(QString::fromStdString(entries.front().name), QString::fromUtf8("caf\u0398.smc"));
    }

    // A name flagged as UTF-8 that is not converts to nothing: the entry is shown under a
    // stand-in that says where it stands, and read by it, rather than lost.
    void nameFlaggedUtf8ThatIsNotIsShownByItsPlace() {
        // 0xE9 opens a three-byte sequence in UTF-8, and the ".s" behind it cannot continue one,
        // so the name is not valid.
        test::WriteArchive(
            pathOf("flagged.zip"), ArchiveFormat::ZipDeflated,
            {{"caf\xE9.smc", BuildRomImage({.title = "UNNAMED"})}, {"ok.smc", BuildRomImage({})}});
        const std::vector<ArchiveEntry> entries = Listed(pathOf("flagged.zip"));
        QCOMPARE(entries.size(), std::size_t{2});
        // The place is counted from 1 for the reader.
        QCOMPARE(entries.front().name, std::string("entry 1 (name not readable)"));
        QCOMPARE(entries.back().name, std::string("ok.smc"));
        ArchiveEntrySource entry(test::NativePath(pathOf("flagged.zip")), entries.front());
        QCOMPARE(ReadCartHeader(entry, HeaderView::Listing).title.substr(0, 7),
                 std::string("UNNAMED"));
    }

    void extractionNeverReplacesAFile() {
        const Bytes image = BuildRomImage({});
        test::WriteArchive(pathOf("keep.7z"), ArchiveFormat::SevenZip, {{"keep.smc", image}});
        const ArchiveEntry keep = FirstRom(pathOf("keep.7z"));
        test::TemporaryFolder target;
        test::WriteBytes(target.path(), "keep.smc", {'o', 'l', 'd'});
        // A check for existence that follows links would call this name free, and writing through
        // the link would create "nowhere"; the folder's contents below show that it did not
        // appear.
        QFile::link(target.filePath("nowhere"), target.filePath("dangling.smc"));
        QCOMPARE(ExtractArchiveEntry(test::NativePath(pathOf("keep.7z")), keep,
                                     test::NativePath(target.filePath("keep.smc"))),
                 EEXIST);
        QCOMPARE(ExtractArchiveEntry(test::NativePath(pathOf("keep.7z")), keep,
                                     test::NativePath(target.filePath("dangling.smc"))),
                 EEXIST);
        QCOMPARE(test::FileBytes(target.filePath("keep.smc")), (Bytes{'o', 'l', 'd'}));
        QCOMPARE(FolderContents(target.path()), (QStringList{"dangling.smc", "keep.smc"}));
        // The same entry goes out to a free name without trouble, so the two refusals above were
        // down to the targets and not to the archive.
        QCOMPARE(ExtractArchiveEntry(test::NativePath(pathOf("keep.7z")), keep,
                                     test::NativePath(target.filePath("new.smc"))),
                 0);
        QCOMPARE(test::FileBytes(target.filePath("new.smc")), image);
    }

    // An archive rewritten since it was listed may hold another entry at the listed place:
    // nothing of that one is read as if it were the listed ROM.
    void entryReplacedSinceListingIsNotRead() {
        test::WriteArchive(pathOf("swap.zip"), ArchiveFormat::ZipDeflated,
                           {{"first.smc", BuildRomImage({.title = "FIRST"})}});
        const ArchiveEntry listed = FirstRom(pathOf("swap.zip"));
        // The new entry stands at the same place as the old one and differs in its name, so the
        // place alone would lead to the wrong ROM.
        test::WriteArchive(pathOf("swap.zip"), ArchiveFormat::ZipDeflated,
                           {{"other.smc", BuildRomImage({.title = "OTHER"})}});
        ArchiveEntrySource entry(test::NativePath(pathOf("swap.zip")), listed);
        std::array<std::uint8_t, 1> byte{};
        entry.read(0x7FC0, byte);
        // The listed entry is reported as gone. The archive is in order, so this is not the
        // EBADMSG of a damaged one.
        QCOMPARE(entry.error(), ENOENT);
        test::TemporaryFolder target;
        QCOMPARE(ExtractArchiveEntry(test::NativePath(pathOf("swap.zip")), listed,
                                     test::NativePath(target.filePath("first.smc"))),
                 ENOENT);
        QCOMPARE(FolderContents(target.path()), QStringList());
    }

    void extractedNameFallsBackWhenNothingIsLeft() {
        // An empty name and one ending in a slash have no last part, and in the other two the last
        // part is "..", which is a folder and no file name. Each falls back to "rom".
        for (const char* name : {"", "dir/", "..", "a/.."})
            QCOMPARE(ExtractedFileName(name), std::string("rom"));
    }
};

// A QCoreApplication is enough, as no widget is made; the moc output is included below because the
// test class is defined in this source file.
QTEST_GUILESS_MAIN(ArchiveReadingTest)
#include "ArchiveReadingTest.moc"
