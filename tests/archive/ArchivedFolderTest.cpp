// Archives as the hidden file list, the list rows, the listing and cartolux-listing see them.
#include "common/ErrorText.h"
#include "library/RomFileList.h"
#include "library/RomListRow.h"
#include "listing/ListingWriter.h"
#include "support/ArchiveFixtures.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "verify/ArchivedDumpCheck.h"
#include "verify/RomToolRun.h"
#include "verify/VerifyFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>

using namespace cartolux;
using test::ArchiveFormat;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Gives the folder in the form the library's functions take, so the tests can start from plain Qt
// paths.
std::string RomFolderAt(const QString& path) {
    return RomFolderOf(test::NativePath(path));
}

// Keeps the list's order, so comparing the result checks the sorting as well as the names.
QStringList WinNames(const RomFileList& list) {
    QStringList names;
    for (const RomItem& item : list.items())
        names << QString::fromStdString(item.winName);
    return names;
}

// The archive choice is set before the path, since no later call here asks for the folder to be
// read again.
RomFileList ListOf(const QString& folder, bool archives = true) {
    RomFileList list;
    list.setArchives(archives);
    list.setPath(test::NativePath(folder));
    return list;
}

// Turned into a QStringList so that a failed QCOMPARE can print the texts that differ.
QStringList Cells(const RomListCells& cells) {
    QStringList texts;
    for (const std::string& cell : cells)
        texts << QString::fromStdString(cell);
    return texts;
}

// An empty result means the row could not be read, and `error` then holds the errno value, such as
// EBADMSG for a damaged archive.
std::optional<RomListReading> RowOf(const QString& folder, const RomItem& item, int& error) {
    return ReadRomListRow(RomFolderAt(folder), item, error);
}

using ToolRun = test::RomToolRun;

// The cache goes to a folder the test chooses, so the run neither uses nor changes the cache of
// the user who runs the tests.
ToolRun RunRomTool(const QStringList& arguments, const QString& cache) {
    test::RomToolCall call;
    call.environment.insert("XDG_CACHE_HOME", cache);
    return test::RunRomTool(arguments, call);
}

QByteArray
RunListingTool(const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(CARTOLUX_LISTING_TOOL), arguments);
    // A timeout of 30 seconds or a non-zero exit code gives "failed: " and the tool's error
    // output. The callers look for expected text in the result, so such a run fails their checks
    // and the reason gets printed.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return "failed: " + tool.readAllStandardError();
    return tool.readAllStandardOutput();
}

// The caller's environment less every locale setting, plus `settings`.
QProcessEnvironment WithLocale(const QStringList& settings) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so removing variables from the environment does not
    // disturb the loop.
    for (const QString& key : environment.keys())
        if (key == "LANG" || key == "LANGUAGE" || key.startsWith("LC_"))
            environment.remove(key);
    // Split at the first '=' alone: "LANG=C.UTF-8" gives the name LANG and the value C.UTF-8, and
    // a value may itself contain '='.
    for (const QString& setting : settings)
        environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    return environment;
}

} // namespace

// Lets the environment travel through a QVariant, which addColumn and QFETCH need for a test data
// column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QProcessEnvironment)

class ArchivedFolderTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;

    // A loose ROM, a one-ROM 7z, a zip of two ROMs with a text, a zip without ROMs and a
    // copier-headed ROM in a stored zip.
    void fillMixedFolder() {
        // The names and entries are out of order on purpose: b.smc is stored before a.sfc, and
        // "Set.zip" starts with a capital, which a plain byte comparison would put before all the
        // others.
        const QString f = folder_->path();
        test::WriteRom(f, "m loose.smc", {.title = "LOOSE"});
        test::WriteArchive(f + "/one.7z", ArchiveFormat::SevenZip,
                           {{"inner name.sfc", BuildRomImage({.title = "SEVEN"})}});
        test::WriteArchive(
            f + "/Set.zip", ArchiveFormat::ZipDeflated,
            {{"b.smc", BuildRomImage({.title = "SET B"})},
             {"notes.txt", {'n'}},
             {"a.sfc", BuildRomImage({.mapping = Mapping::HiROM, .title = "Set A"})}});
        // Has no ROM inside and so must add no row.
        test::WriteArchive(f + "/docs.zip", ArchiveFormat::ZipDeflated, {{"readme.txt", {'r'}}});
        test::WriteArchive(f + "/copier.zip", ArchiveFormat::ZipStored,
                           {{"c.swc", BuildRomImage({.copierHeader = true, .title = "COPIER"})}});
    }

private slots:
    // Runs before every test function and every data row. Replacing the pointer deletes the
    // previous QTemporaryDir, which removes its folder and files.
    void init() { folder_ = std::make_unique<QTemporaryDir>(); }

    void archivesAreRowsAmongTheLooseFiles() {
        fillMixedFolder();
        const RomFileList list = ListOf(folder_->path());
        // Five rows from five files: docs.zip gives none and Set.zip gives two. Upper and lower
        // case sort alike, so "Set.zip" comes after "one.7z".
        QCOMPARE(WinNames(list), (QStringList{"copier.zip", "m loose.smc", "one.7z",
                                              "Set.zip/a.sfc", "Set.zip/b.smc"}));
        QStringList titles;
        std::uint64_t total = 0;
        // Every row is read through the same call, whether its ROM is loose or archived. Cell 0 is
        // the title; the name is kept in the item and not in the cells.
        for (const RomItem& item : list.items()) {
            int error = 0;
            const std::optional<RomListReading> row = RowOf(folder_->path(), item, error);
            QVERIFY2(row, qPrintable(QString::number(error)));
            titles << QString::fromStdString(row->cells[0]).trimmed();
            total += row->length;
        }
        QCOMPARE(titles, (QStringList{"COPIER", "LOOSE", "SEVEN", "Set A", "SET B"}));
        // The expected total is built from recipes that state just the copier header and the
        // mapping. It is a sum of unpacked image sizes, so how well an archive packs does not
        // enter into it.
        std::uint64_t expected = 0;
        for (const RomRecipe& recipe : {RomRecipe{.copierHeader = true}, RomRecipe{}, RomRecipe{},
                                        RomRecipe{.mapping = Mapping::HiROM}, RomRecipe{}})
            expected += BuildRomImage(recipe).size();
        QCOMPARE(total, expected);
    }

    void copierHeadedEntryReadsLikeTheLooseFile() {
        const RomRecipe recipe{.copierHeader = true,
                               .mapping = Mapping::HiROM,
                               .title = "Copier Hi",
                               .sramSizeCode = 3,
                               .countryCode = 2};
        test::WriteRom(folder_->path(), "c.smc", recipe);
        // The zip gets the bytes of the loose file read back from disk, copier header included, so
        // the two hold the same image.
        test::WriteArchive(folder_->filePath("c.zip"), ArchiveFormat::ZipDeflated,
                           {{"c.smc", test::FileBytes(folder_->filePath("c.smc"))}});
        int error = 0;
        const auto loose = RowOf(folder_->path(), LooseRomItem("c.smc"), error);
        const RomFileList list = ListOf(folder_->path());
        QCOMPARE(list.items().size(), std::size_t{2});
        const auto archived = RowOf(folder_->path(), list.items().at(0), error);
        QVERIFY(loose && archived);
        QCOMPARE(Cells(archived->cells), Cells(loose->cells));
        QCOMPARE(Cells(archived->cells).at(2), QStringLiteral("HiROM/ROM"));
    }

    void withoutArchivesOnlyLooseFilesAreListed() {
        fillMixedFolder();
        // The three archives with ROMs and the one without all drop out, leaving the single loose
        // file.
        QCOMPARE(WinNames(ListOf(folder_->path(), false)), QStringList{"m loose.smc"});
    }

    void unreadableArchiveStopsTheLoadLikeAnUnreadableFile() {
        test::WriteRom(folder_->path(), "a.smc", {});
        // Six bytes that start like a zip and break off, so no entry can be found in it.
        test::WriteBytes(folder_->path(), "b broken.zip", {'P', 'K', 3, 4, 0, 0});
        // The last argument locks the archive. Its row fails with EACCES, which keeps a locked
        // archive apart from a damaged one, reported as EBADMSG.
        test::WriteArchive(folder_->filePath("c locked.zip"), ArchiveFormat::ZipDeflated,
                           {{"c.smc", BuildRomImage({})}}, "secret");
        const RomFileList list = ListOf(folder_->path());
        // Listing does not fail on either archive: each keeps one row under its own name, and the
        // error comes up when that row is read.
        QCOMPARE(WinNames(list), (QStringList{"a.smc", "b broken.zip", "c locked.zip"}));
        int error = 0;
        QVERIFY(!RowOf(folder_->path(), list.items().at(1), error));
        QCOMPARE(error, EBADMSG);
        QVERIFY(!RowOf(folder_->path(), list.items().at(2), error));
        QCOMPARE(error, EACCES);

        ListingFailure failure;
        // The listing reads its items in order and gives up at the first failure. "b broken.zip"
        // comes before "c locked.zip", so the error is EBADMSG and not EACCES, and the failure
        // carries the path for the message.
        QVERIFY(!ListingText({}, {RomFolderAt(folder_->path()), list.items(), "/r"}, failure));
        QCOMPARE(failure.error, EBADMSG);
        QCOMPARE(QString::fromStdString(ReadErrorMessage(failure.path, failure.error)),
                 "Error when reading " + folder_->filePath("b broken.zip") +
                     " Error code = 74(Bad message)");
    }

    // The real ROMs, each in a zip of its own (stored, deflated or 7z by turns): the listing is
    // the loose folder's but for the names.
    void oneRomZipsListLikeTheLooseFiles() {
        CARTOLUX_REQUIRE_REAL_ROMS(real);
        const RomFileList loose = ListOf(real);
        // A lower bound, so that the comparison cannot pass on an empty or nearly empty folder.
        QVERIFY(loose.items().size() >= 40);
        const ArchiveFormat formats[] = {ArchiveFormat::ZipStored, ArchiveFormat::ZipDeflated,
                                         ArchiveFormat::SevenZip};
        std::vector<RomItem> renamed;
        // The formats take turns by index: 0 is stored, 1 deflated, 2 a 7z, 3 stored again.
        for (std::size_t i = 0; i < loose.items().size(); ++i) {
            RomItem item = loose.items()[i];
            const QString name = QString::fromStdString(item.fileName);
            const ArchiveFormat format = formats[i % std::size(formats)];
            // The archive's extension is added to the whole file name, as in "x.smc.zip". Two ROMs
            // that differ just in their extension thus get separate archives, and the order
            // follows that of the loose list, which the comparisons by index need.
            const QString archive = name + (format == ArchiveFormat::SevenZip ? ".7z" : ".zip");
            test::WriteArchive(folder_->filePath(archive), format,
                               {{item.fileName, test::FileBytes(real + "/" + name)}});
            // The copy still points at the loose file but shows the archive's name. A listing of
            // `renamed` therefore reads the loose bytes and prints the names the archives have.
            item.winName = archive.toStdString();
            renamed.push_back(item);
        }
        const RomFileList zipped = ListOf(folder_->path());
        // Checked before the loops below index both lists with the same i.
        QCOMPARE(WinNames(zipped).size(), qsizetype(renamed.size()));

        // Both listings get the same "/roms" and the same names, so any difference left comes from
        // what was read out of the archives.
        for (const ListingForm form : {ListingForm::AllRomInformation, ListingForm::OnlyName}) {
            ListingFailure failure;
            const auto expected =
                ListingText({.form = form}, {RomFolderAt(real), renamed, "/roms"}, failure);
            const auto actual = ListingText(
                {.form = form}, {RomFolderAt(folder_->path()), zipped.items(), "/roms"}, failure);
            QVERIFY(expected && actual);
            QCOMPARE(QByteArray::fromStdString(*actual), QByteArray::fromStdString(*expected));
        }
        // The listing is text, so the cells and the unpacked lengths are compared row by row as
        // well.
        for (std::size_t i = 0; i < renamed.size(); ++i) {
            int error = 0;
            const auto fromZip = RowOf(folder_->path(), zipped.items()[i], error);
            const auto fromFile = RowOf(real, loose.items()[i], error);
            QVERIFY(fromZip && fromFile);
            QCOMPARE(Cells(fromZip->cells), Cells(fromFile->cells));
            QCOMPARE(fromZip->length, fromFile->length);
        }
    }

    // Streamed from the archive, an entry hashes as the loose file does; an entry whose data
    // does not fit the zip's CRC32 is a damaged archive.
    void verificationStreamsTheEntries() {
        Bytes image =
            BuildRomImage({.mapping = Mapping::HiROM, .title = "Verify me", .imageSize = 300000});
        // Starts at 0x10000, just past the HiROM header at 0xFFC0, so the title and mapping stay
        // readable. The shifted term changes every 2048 bytes, so blocks that are lost or out of
        // place would alter the digest.
        for (std::size_t i = 0x10000; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 13 + (i >> 11));
        test::WriteBytes(folder_->path(), "v.sfc", image);
        test::WriteArchive(folder_->filePath("v deflated.zip"), ArchiveFormat::ZipDeflated,
                           {{"v.sfc", image}});
        test::WriteArchive(folder_->filePath("v.7z"), ArchiveFormat::SevenZip, {{"v.sfc", image}});
        // Stored and not deflated, because the image's bytes then stand in the zip as they are and
        // can be searched for.
        test::WriteArchive(folder_->filePath("w damaged.zip"), ArchiveFormat::ZipStored,
                           {{"v.sfc", image}});
        QByteArray damaged = test::ReadAll(folder_->filePath("w damaged.zip"));
        // The bytes searched for follow a repeating pattern, so the match may lie earlier than
        // 0x20000. Any place inside the entry's data will do.
        const qsizetype at =
            damaged.indexOf(QByteArray(reinterpret_cast<const char*>(image.data()) + 0x20000, 32));
        QVERIFY(at > 0);
        // XOR with a non-zero value is certain to change the byte. Sizes and headers stay as they
        // were, so the mismatch with the stored CRC32 is what gives the damage away.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        test::WriteBytes(folder_->path(), "w damaged.zip", {damaged.begin(), damaged.end()});

        const RomFileList list = ListOf(folder_->path());
        std::vector<VerifyTarget> targets;
        // A target is the path of the file on disk plus the entry inside it; for a loose ROM the
        // entry is empty.
        for (const RomItem& item : list.items())
            targets.push_back({ItemFilePath(RomFolderAt(folder_->path()), item), item.entry});
        const std::vector<VerifyOutcome> outcomes = VerifyFiles(targets, {});
        QCOMPARE(outcomes.size(), std::size_t{4});
        // The names sort as "v deflated.zip", "v.7z", "v.sfc", "w damaged.zip", since a space
        // comes before a dot and '7' before 's'. The loose file is therefore third and the
        // reference for the first two.
        const VerifyOutcome& loose = outcomes[2];
        QCOMPARE(QString::fromStdString(loose.path), folder_->filePath("v.sfc"));
        QVERIFY(loose.check);
        for (const std::size_t i : {0, 1}) {
            QVERIFY2(outcomes[i].check, outcomes[i].path.c_str());
            QCOMPARE(outcomes[i].check->digest.sha1, loose.check->digest.sha1);
            QCOMPARE(outcomes[i].check->digest.crc32, loose.check->digest.crc32);
            QCOMPARE(outcomes[i].check->headerOffset, loose.check->headerOffset);
            QCOMPARE(outcomes[i].check->checksumOk(), loose.check->checksumOk());
        }
        // An outcome names the entry even when the archive holds one ROM, whereas the list would
        // show just "w damaged.zip".
        QCOMPARE(QString::fromStdString(outcomes[3].path),
                 folder_->filePath("w damaged.zip/v.sfc"));
        QVERIFY(!outcomes[3].check);
        QCOMPARE(outcomes[3].error, EBADMSG);
    }

    // An archive of many ROMs is listed, its rows read and its entries verified each in one
    // walk over it; every entry still gets its own bytes, in the list's order, and a damaged
    // one fails alone.
    void manyEntriesAreReadInOneWalk_data() {
        // Damage goes with the stored row alone, as the test finds the place by searching the
        // archive for image bytes.
        QTest::addColumn<ArchiveFormat>("format");
        QTest::newRow("zip stored, one damaged") << ArchiveFormat::ZipStored;
        QTest::newRow("zip deflated") << ArchiveFormat::ZipDeflated;
        QTest::newRow("7z, solid") << ArchiveFormat::SevenZip;
    }
    void manyEntriesAreReadInOneWalk() {
        QFETCH(ArchiveFormat, format);
        constexpr int kRoms = 6;
        std::vector<test::ArchiveMember> members;
        std::vector<Bytes> images;
        for (int i = 0; i < kRoms; ++i) {
            // Names in the reverse of the archive's order, so the list reads them backwards.
            Bytes image =
                BuildRomImage({.mapping = i % 2 ? Mapping::HiROM : Mapping::LoROM,
                               .title = "ROM NUMBER " + std::to_string(i),
                               .imageSize = 0x20000 + 0x8000 * static_cast<std::size_t>(i)});
            // The factor 3 + i gives each image its own step from byte to byte, 6 for i = 3. The
            // 32 bytes searched for later can thus be told from the other images' patterns, and a
            // swapped entry would change the digest.
            for (std::size_t b = 0x10000; b < image.size(); ++b)
                image[b] = static_cast<std::uint8_t>(b * (3 + i) + (b >> 9));
            // With six ROMs, i = 0 is named r6.sfc and i = 5 is r1.sfc. The image is copied here,
            // before the next line moves it away.
            members.push_back({"r" + std::to_string(kRoms - i) + ".sfc", image});
            images.push_back(std::move(image));
            // A member that is no ROM in the middle of the archive: the walk has to pass over it
            // without shifting the entries that follow.
            if (i == 2)
                members.push_back({"notes.txt", Bytes(5000, 'n')});
        }
        // The file is called set.zip even when it is a 7z, so the format has to be recognised from
        // the content and not from the name.
        test::WriteArchive(folder_->filePath("set.zip"), format, members);
        const bool damaged = format == ArchiveFormat::ZipStored;
        if (damaged) {
            QByteArray bytes = test::ReadAll(folder_->filePath("set.zip"));
            const qsizetype at = bytes.indexOf(
                QByteArray(reinterpret_cast<const char*>(images[3].data()) + 0x18000, 32));
            QVERIFY(at > 0);
            bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
            test::WriteBytes(folder_->path(), "set.zip", {bytes.begin(), bytes.end()});
        }

        const RomFileList list = ListOf(folder_->path());
        QCOMPARE(list.items().size(), std::size_t{kRoms});
        std::vector<VerifyTarget> targets;
        // Sizes differ by 0x8000 from one image to the next, so the length as well as the title
        // shows whether a row got its own entry. Row 0 stands for i = 5, with 0x20000 + 5 * 0x8000
        // = 0x48000 bytes.
        for (std::size_t row = 0; row < list.items().size(); ++row) {
            const RomItem& item = list.items()[row];
            const int i = kRoms - 1 - static_cast<int>(row); // r1.sfc is the last image
            int error = 0;
            const auto reading = RowOf(folder_->path(), item, error);
            QVERIFY2(reading, std::to_string(error).c_str());
            QCOMPARE(QString::fromStdString(reading->cells[0]).trimmed(),
                     QString("ROM NUMBER %1").arg(i));
            QCOMPARE(reading->length, images[static_cast<std::size_t>(i)].size());
            targets.push_back({ItemFilePath(RomFolderAt(folder_->path()), item), item.entry});
        }
        VerifyRun run;
        // More threads than archives, so the order of the outcomes must not depend on which thread
        // ends first.
        run.threads = 3;
        const std::vector<VerifyOutcome> outcomes = VerifyFiles(targets, run);
        QCOMPARE(outcomes.size(), targets.size());
        for (std::size_t row = 0; row < outcomes.size(); ++row) {
            const std::size_t i = kRoms - 1 - row;
            QCOMPARE(QString::fromStdString(outcomes[row].path),
                     folder_->filePath("set.zip/r" + QString::number(kRoms - i) + ".sfc"));
            // Image 3 is r3.sfc in row 2. It has no check to compare, and the rows after it must
            // still be complete, which shows that the walk goes on past bad data.
            if (damaged && i == 3) {
                QVERIFY(!outcomes[row].check);
                QCOMPARE(outcomes[row].error, EBADMSG);
                continue;
            }
            // The same loose file is overwritten for each row and checked by the plain file route,
            // which gives the expected digest. It is written after the list was made and so does
            // not appear in it.
            const std::string loose = folder_->filePath("loose.sfc").toStdString();
            QVERIFY(WriteFileBytes(loose, images[i]));
            QVERIFY2(outcomes[row].check, std::to_string(outcomes[row].error).c_str());
            QCOMPARE(outcomes[row].check->digest.sha1, CheckDumpFile(loose)->digest.sha1);
        }
    }

    // A zip of many ROMs is verified in runs of its entries side by side, each run walking on
    // with a handle of its own: every entry still has the outcome it has by itself, damaged
    // ones and those past a damaged local header included, in the list's order.
    void aZipOfManyIsVerifiedInRunsSideBySide_data() {
        // Entry numbers in these columns follow the archive's order from 0 to 149, not the order
        // of the list.
        QTest::addColumn<ArchiveFormat>("format");
        QTest::addColumn<QList<int>>("damagedData"); // entries whose data is damaged
        QTest::addColumn<int>("damagedHeader");      // the entry whose local header is; -1: none
        QTest::newRow("deflated, whole") << ArchiveFormat::ZipDeflated << QList<int>{} << -1;
        QTest::newRow("stored, two entries damaged in runs apart")
            << ArchiveFormat::ZipStored << QList<int>{40, 101} << -1;
        // Tries both ends of the archive, where a run has no neighbour on one side.
        QTest::newRow("deflated, the first and the last damaged")
            << ArchiveFormat::ZipDeflated << QList<int>{0, 149} << -1;
        QTest::newRow("deflated, a local header damaged")
            << ArchiveFormat::ZipDeflated << QList<int>{} << 90;
        // Undamaged, since the damage is placed by way of zip local headers, which a 7z does not
        // have.
        QTest::newRow("7z, solid: read in one walk")
            << ArchiveFormat::SevenZip << QList<int>{} << -1;
    }
    void aZipOfManyIsVerifiedInRunsSideBySide() {
        QFETCH(ArchiveFormat, format);
        QFETCH(QList<int>, damagedData);
        QFETCH(int, damagedHeader);
        constexpr int kRoms = 150;
        std::vector<test::ArchiveMember> members;
        for (int i = 0; i < kRoms; ++i) {
            // Sizes run through nine steps, from 0x8000 to 0xC000 bytes, so neighbouring entries
            // differ in length.
            Bytes image =
                BuildRomImage({.title = "MANY " + std::to_string(i),
                               .imageSize = 0x8000 + 0x800 * static_cast<std::size_t>(i % 9)});
            // Ends at 0x7000, before the header at 0x7FC0, so every image still reads as a ROM.
            // The index enters both as factor and as offset, which gives each entry its own data
            // and digest.
            for (std::size_t b = 0; b < 0x7000; ++b)
                image[b] = static_cast<std::uint8_t>(b * (7 + i) + (b >> 7) + i);
            // Named against the archive's order, so the list asks for them backwards.
            members.push_back({"m" + std::to_string(1000 - i) + ".sfc", std::move(image)});
        }
        const QString zip = folder_->filePath("many.zip");
        test::WriteArchive(zip, format, members);
        // Listed before it is damaged, as a cache may know it.
        const RomFileList list = ListOf(folder_->path());
        QCOMPARE(list.items().size(), std::size_t{kRoms});
        std::vector<VerifyTarget> targets;
        for (const RomItem& item : list.items())
            targets.push_back({ItemFilePath(RomFolderAt(folder_->path()), item), item.entry});
        // The same entry asked twice, and once more at the end.
        targets.push_back(targets[3]);
        // That makes 152 targets for 150 entries. Each repeated target needs a full outcome of its
        // own, in its own place.
        targets.push_back(targets.front());
        QByteArray bytes = test::ReadAll(zip);
        // Finds the local header of an entry by counting signatures from the start. The position
        // begins at -1 so that the first search starts at byte 0; for entry 2 it searches three
        // times.
        const auto localHeader = [&](int entry) {
            qsizetype at = -1;
            for (int k = 0; k <= entry; ++k)
                at = bytes.indexOf(QByteArray("PK\x03\x04", 4), at + 1);
            return at;
        };
        for (const int entry : damagedData) {
            // A zip local header has 30 fixed bytes, followed by the name and the extra field,
            // whose lengths stand at offsets 26 and 28. Reading the low byte of each is enough for
            // lengths under 256: a 9-byte name and no extra field put the data at header + 39. The
            // cast keeps bytes above 127 from counting as negative.
            const qsizetype data = localHeader(entry) + 30 +
                                   static_cast<uchar>(bytes[localHeader(entry) + 26]) +
                                   static_cast<uchar>(bytes[localHeader(entry) + 28]);
            // One byte inside the packed data changes, while the header before it and the
            // archive's directory stay as they were.
            bytes[data + 300] = static_cast<char>(bytes[data + 300] ^ 0x5A);
        }
        // Done after the data damage: once a signature is overwritten, localHeader would miss it
        // and count every later entry one too low.
        if (damagedHeader >= 0)
            bytes[localHeader(damagedHeader)] = 'X';
        test::WriteBytes(folder_->path(), "many.zip", {bytes.begin(), bytes.end()});

        // Without a cache, each outcome has to come from reading the archive in its present,
        // damaged state.
        const std::vector<VerifyOutcome> outcomes =
            VerifyFiles(targets, {.threads = 4, .cache = nullptr, .progress = {}});
        QCOMPARE(outcomes.size(), targets.size());
        int failed = 0;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            int error = 0;
            // The reference: each entry is checked by itself with a separate call. The parallel
            // run must agree with it on the error, on whether there is a check and on the digest,
            // for intact and damaged entries alike.
            const std::optional<DumpCheck> alone =
                CheckArchivedDump(targets[i].path, *targets[i].entry, error);
            QCOMPARE(outcomes[i].path, TargetPath(targets[i]));
            QCOMPARE(outcomes[i].error, error);
            QCOMPARE(outcomes[i].check.has_value(), alone.has_value());
            if (alone)
                QCOMPARE(outcomes[i].check->digest.sha1, alone->digest.sha1);
            failed += alone ? 0 : 1;
        }
        // A damaged local header costs that entry and all behind it: for entry 90 of 150 that is
        // 60. The count keeps the test from passing when both routes overlook the damage, and it
        // is a lower bound because a repeated target may fail twice.
        const int lost = damagedHeader >= 0 ? kRoms - damagedHeader : 0;
        QVERIFY(failed >= static_cast<int>(damagedData.size()) + lost);
    }

    void romToolVerifiesInsideUnlessTold() {
        test::WriteRom(folder_->path(), "loose.smc", {.title = "LOOSE"});
        test::WriteArchive(folder_->filePath("good.zip"), ArchiveFormat::ZipDeflated,
                           {{"inside.sfc", BuildRomImage({.title = "INSIDE"})}});
        const Bytes image = BuildRomImage({.imageSize = 0x20000});
        Bytes noisy = image;
        // The noise starts past the header and gives the search below a pattern to find. The zip
        // is stored for the same reason, so the image's bytes appear in it unchanged.
        for (std::size_t i = 0x10000; i < noisy.size(); ++i)
            noisy[i] = static_cast<std::uint8_t>(i * 5 + 1);
        test::WriteArchive(folder_->filePath("worn.zip"), ArchiveFormat::ZipStored,
                           {{"worn.sfc", noisy}});
        QByteArray worn = test::ReadAll(folder_->filePath("worn.zip"));
        const qsizetype at =
            worn.indexOf(QByteArray(reinterpret_cast<const char*>(noisy.data()) + 0x18000, 16));
        QVERIFY(at > 0);
        worn[at] = static_cast<char>(worn[at] ^ 1);
        test::WriteBytes(folder_->path(), "worn.zip", {worn.begin(), worn.end()});
        // All four runs share this cache, so the run without archives must also leave out entries
        // an earlier run may have kept.
        const QString cache = folder_->filePath("cache");

        // The damaged entry makes the exit code 1 and goes to the error output, but the other ROMs
        // are still reported on the standard output.
        const ToolRun all = RunRomTool({"verify", "--format", "json", folder_->path()}, cache);
        QCOMPARE(all.exitCode, 1);
        QVERIFY2(all.out.contains(QFile::encodeName(folder_->filePath("good.zip/inside.sfc"))),
                 all.out.constData());
        QVERIFY(all.out.contains(QFile::encodeName(folder_->filePath("loose.smc"))));
        QVERIFY2(all.err.contains("worn.zip/worn.sfc: damaged archive"), all.err.constData());

        // With archives left out the damaged one is not opened, so the exit code is 0. The JSON
        // output has one line for each ROM, hence a single newline for loose.smc.
        const ToolRun loose =
            RunRomTool({"verify", "--no-archives", "--format", "json", folder_->path()}, cache);
        QCOMPARE(loose.exitCode, 0);
        QVERIFY(!loose.out.contains(".zip"));
        QCOMPARE(loose.out.count('\n'), 1);
        const QString good = folder_->filePath("good.zip");
        // Given the archive itself, the tool goes on to the ROM inside and prints the path with
        // the entry's name added.
        const ToolRun info = RunRomTool({"info", good}, cache);
        QCOMPARE(info.exitCode, 0);
        QVERIFY2(
            info.out.contains("File:               " + QFile::encodeName(good) + "/inside.sfc\n"),
            info.out.constData());
        // Taken before the refused command, so that the last check shows the archive was not
        // rewritten on the way to the error.
        const QByteArray before = test::ReadAll(good);
        const ToolRun fix = RunRomTool({"fix-checksum", good}, cache);
        QCOMPARE(fix.exitCode, 1);
        QCOMPARE(fix.err, "cartolux-rom: " + QFile::encodeName(good) +
                              ": an archive; extract its ROMs first\n");
        QCOMPARE(test::ReadAll(good), before);
    }

    // Names beyond ASCII, stored as UTF-8 with the zip's flag and in CP437 without it, reach
    // both tools as UTF-8 whatever the locale the tools run in.
    void nonAsciiNamesReachTheToolsInAnyLocale_data() {
        QTest::addColumn<QProcessEnvironment>("environment");
        // With no locale variable set, a program starts in the C locale, where turning names into
        // the locale's encoding would lose these characters.
        QTest::newRow("locale unset") << WithLocale({});
        QTest::newRow("LANG=C") << WithLocale({"LANG=C"});
        QTest::newRow("LANG=C.UTF-8") << WithLocale({"LANG=C.UTF-8"});
    }
    void nonAsciiNamesReachTheToolsInAnyLocale() {
        QFETCH(QProcessEnvironment, environment);
        const std::string japanese = "\u30DD\u30B1\u30E2\u30F3 (Japan).sfc";
        const std::string accented = "Pok\u00E9mon.sfc";
        // The Japanese name goes into the UTF-8 zip alone, since CP437 has no such characters; the
        // accented one exists in both encodings and is put into both zips.
        test::WriteArchive(folder_->filePath("names.zip"), ArchiveFormat::ZipDeflated,
                           {{japanese, BuildRomImage({.title = "JAPANESE"})},
                            {accented, BuildRomImage({.title = "ACCENTED"})}});
        test::WriteArchive(folder_->filePath("dos.zip"), ArchiveFormat::ZipCodePage,
                           {{accented, BuildRomImage({.title = "OLD ZIP"})},
                            {"plain.sfc", BuildRomImage({.title = "PLAIN"})}});
        // Makes sure the second zip does not hold the UTF-8 form of the name, where é is the two
        // bytes C3 A9. Otherwise the conversion from CP437 would go untested.
        QVERIFY(!test::ReadAll(folder_->filePath("dos.zip")).contains("Pok\xC3\xA9mon"));
        // QFETCH made a local copy, so the test data keeps its environment. Each row begins with
        // an empty cache in its own temporary folder.
        environment.insert("XDG_CACHE_HOME", folder_->filePath("cache"));

        const QByteArray listing = RunListingTool({"--names-only", folder_->path()}, environment);
        // Name and title are expected without a gap, unlike the short "Set.zip/a.sfc", which is
        // followed by two spaces in the listing. Both zips hold two ROMs, which gives the total of
        // 4.
        for (const std::string& name :
             {"names.zip/" + japanese + "JAPANESE", "names.zip/" + accented + "ACCENTED",
              "dos.zip/" + accented + "OLD ZIP", std::string("ROMs: 4")})
            QVERIFY2(listing.contains(QByteArray::fromStdString(name)), listing.constData());

        // Carries the locale and the cache folder over, so this tool works with what the listing
        // tool stored.
        test::RomToolCall call;
        call.environment = environment;
        const ToolRun verify = test::RunRomTool({"verify", folder_->path()}, call);
        QCOMPARE(verify.exitCode, 0);
        for (const std::string& name :
             {"names.zip/" + japanese, "names.zip/" + accented, "dos.zip/" + accented})
            QVERIFY2(verify.out.contains(QByteArray::fromStdString(name)), verify.out.constData());
        const ToolRun info = test::RunRomTool({"info", folder_->filePath("names.zip")}, call);
        QCOMPARE(info.exitCode, 0);
        QVERIFY2(info.out.contains(QByteArray::fromStdString("names.zip/" + japanese + "\n")),
                 info.out.constData());

        // What the tools listed was kept whole: a listing from the cache has every entry too.
        const QByteArray again = RunListingTool({"--names-only", folder_->path()}, environment);
        // Compared as a whole, so a name cut short or changed on its way through the cache shows
        // up as well as a lost entry.
        QCOMPARE(again, listing);
    }

    void listingToolLooksInsideUnlessTold() {
        fillMixedFolder();
        const QByteArray all = RunListingTool({"--names-only", folder_->path()});
        const QByteArray loose = RunListingTool({"--names-only", "--no-archives", folder_->path()});
        // Five ROMs are one each from the loose file, one.7z and copier.zip and two from Set.zip;
        // docs.zip adds none. Without archives the loose one remains.
        QVERIFY2(all.contains("Set.zip/a.sfc  Set A") && all.contains("ROMs: 5"), all.constData());
        QVERIFY2(!loose.contains(".zip") && loose.contains("ROMs: 1"), loose.constData());
    }
};

// No widgets are used, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(ArchivedFolderTest)
#include "ArchivedFolderTest.moc"
