// Patches applied to ROM files and made from them, into new files only.
#include "patch/PatchFiles.h"

#include "patch/BpsCreator.h"
#include "patch/PatchFormats.h"
#include "patch/UpsPatch.h"
#include "support/Files.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace cartolux;
using Kind = PatchFileResult::Kind;

// Lets a pointer to a format be a column of test data. The macro specializes a Qt template, so it
// has to stand outside every namespace and before the first addColumn that uses the type.
Q_DECLARE_METATYPE(const cartolux::PatchFormat*)

namespace {

using test::PathIn;

// Copies the bytes, so the result may outlive the view.
QByteArray Bytes(ByteView bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Only borrows: the array must stay alive and unchanged for as long as the view is read.
ByteView View(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size())};
}

// A modified copy: a few bytes of the data changed and 32 KiB more at its end.
QByteArray Modified(QByteArray data) {
    // XOR with a value other than zero changes every byte it touches. For 0x10000 bytes these are
    // the five at 0x1000, 0x4001, 0x7002, 0xA003 and 0xD004; data of 0x1000 bytes or fewer only
    // grows.
    for (qsizetype at = 0x1000; at < data.size(); at += 0x3001)
        data[at] = char(data[at] ^ 0x5A);
    return data + QByteArray(0x8000, '\x7E');
}

// The same seed gives the same bytes on every run, so a failing row can be repeated; the callers
// use different seeds to get unrelated data.
QByteArray Noise(qsizetype size, std::uint64_t seed) {
    std::mt19937_64 noise(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(noise());
    return bytes;
}

// What another program does to a file while a patch is made of it.
using FileChange = std::function<void(const QString& path)>;

// Called by the maker of ChangingBps once the patch is made, before it is checked.
FileChange gChangeAfterMaking;
// The file to change. A maker is given views and no paths, so the test passes the path and the
// change through these two globals and must set both before it calls CreatePatchFile.
QString gChanged;

// The patch is complete before the file changes, so it is right for the old bytes. Neither view is
// read here after the change, as a file cut short may no longer back all of its mapping.
std::optional<PatchBytes> MakeBpsThenChange(ByteView source, ByteView target, std::string&,
                                            ReadingPace& pace) {
    PatchBytes patch = MakeBps(source, target, pace);
    gChangeAfterMaking(gChanged);
    return patch;
}

// Works on a copy, so the registered BPS format keeps its own maker for the other tests. All but
// the maker stays as it is in BPS.
PatchFormat ChangingBps() {
    PatchFormat format = *PatchFormatByExtension("bps");
    format.make = MakeBpsThenChange;
    return format;
}

// Overwrites two bytes at the given place. The size stays the same as long as both lie within the
// file, so a comparison of sizes can't notice it.
void Rewrite(const QString& path, qsizetype at, bool keepTimes) {
    // Read before the write, which would move the modification time.
    struct stat before {};
    QCOMPARE(::stat(test::NativePath(path).c_str(), &before), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(at));
    QVERIFY(file.write("\x5A\xA5", 2) == 2);
    // Closed before the times are put back: QFile buffers its writes, and a flush after utimensat
    // would set a new modification time.
    file.close();
    // utimensat expects the access time first and the modification time second.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    if (keepTimes)
        QCOMPARE(::utimensat(AT_FDCWD, test::NativePath(path).c_str(), times, 0), 0);
}

// truncate works both ways: a size beyond the end makes the file grow, with zero bytes in the new
// part.
void CutTo(const QString& path, off_t size) {
    QCOMPARE(::truncate(test::NativePath(path).c_str(), size), 0);
}

} // namespace

// Has to follow the alias it names, and to stand outside the unnamed namespace for the same reason
// as the macro above.
Q_DECLARE_METATYPE(FileChange)

class PatchFilesTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs each function whose name ends in _data first, to fill the table, and then its
    // namesake once for each row.
    void defaultNames_data();
    void defaultNames();
    void copierHeaderKeptWhenTheSourceIsTheData_data();
    void copierHeaderKeptWhenTheSourceIsTheData();
    void refusalsLeaveNothing_data();
    void refusalsLeaveNothing();
    void madePatchesApply_data();
    void madePatchesApply();
    void pairsOfEveryShapeMakeTheirPatch_data();
    void pairsOfEveryShapeMakeTheirPatch();
    void aFileChangedWhileThePatchIsMadeWritesNothing_data();
    void aFileChangedWhileThePatchIsMadeWritesNothing();
    void ipsAppliesToTheFileAsItIs_data();
    void ipsAppliesToTheFileAsItIs();
};

// The output takes its folder and extension from the ROM and its base name from the patch.
void PatchFilesTest::defaultNames_data() {
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("rom");
    QTest::addColumn<QString>("output");
    QTest::newRow("in the ROM's folder") << "patches/fix.bps"
                                         << "roms/game.smc"
                                         << "roms/fix.smc";
    QTest::newRow("bare names") << "fix.ips"
                                << "game.sfc"
                                << "fix.sfc";
    QTest::newRow("ROM without an extension") << "fix.ups"
                                              << "roms/game"
                                              << "roms/fix";
    // The leading dot of ".game" starts a hidden name and not an extension, so nothing is added to
    // "fix".
    QTest::newRow("hidden ROM name") << "a/fix.bps"
                                     << "b/.game"
                                     << "b/fix";
}

void PatchFilesTest::defaultNames() {
    QFETCH(QString, patch);
    QFETCH(QString, rom);
    QFETCH(QString, output);
    QCOMPARE(QString::fromStdString(PatchedRomPath(patch.toStdString(), rom.toStdString())),
             output);
    // These two don't depend on the row. A patch made takes the whole path of the ROM, spaces
    // included, and only the extension is exchanged for that of the format.
    QCOMPARE(PatchPathFor("roms/game v2.sfc", DefaultPatchFormat()), "roms/game v2.bps");
    QCOMPARE(PatchPathFor("game.sfc", *PatchFormatByExtension("ips")), "game.ips");
}

void PatchFilesTest::copierHeaderKeptWhenTheSourceIsTheData_data() {
    QTest::addColumn<QString>("romName");
    QTest::addColumn<bool>("headered");
    QTest::newRow("the dump with a copier header") << "bsnesdemo_v1.smc" << true;
    QTest::newRow("the same dump without") << "bsnesdemo_v1.sfc" << false;
}

// bsnesdemo_v1.smc is bsnesdemo_v1.sfc behind a copier header: a patch made from the headerless
// data applies to both, and the headered one keeps its header.
void PatchFilesTest::copierHeaderKeptWhenTheSourceIsTheData() {
    QFETCH(QString, romName);
    QFETCH(bool, headered);
    CARTOLUX_REQUIRE_REAL_ROMS(fixtures);
    QTemporaryDir folder;
    const QByteArray data = test::ReadAll(QDir(fixtures).filePath("bsnesdemo_v1.sfc"));
    const QByteArray rom = test::ReadAll(QDir(fixtures).filePath(romName));
    QCOMPARE(rom.size(), data.size() + (headered ? 512 : 0));
    const QByteArray target = Modified(data);
    // Both formats carry CRC32s of source and target, which is how the headerless data can be
    // recognized inside the headered file. One patch of each kind has to serve both rows.
    for (const PatchBytes& patch :
         {MakeBps(View(data), View(target)), MakeUps(View(data), View(target))}) {
        test::WriteBytes(folder.path(), "fix.patch", patch);
        const std::string output = PathIn(folder.path(), "out.sfc");
        // The second patch writes to the same path, and an output already there would be refused.
        QFile::remove(QString::fromStdString(output));
        const PatchFileResult result =
            ApplyPatchFile(PathIn(folder.path(), "fix.patch"),
                           QDir(fixtures).filePath(romName).toStdString(), output);
        QVERIFY2(result.kind == Kind::Written, result.message.c_str());
        QVERIFY(QString::fromStdString(result.message).contains("source and target CRC32 match"));
        QCOMPARE(QString::fromStdString(result.message).contains("copier header"), headered);
        const QByteArray written = test::ReadAll(QString::fromStdString(output));
        // The header comes back byte for byte from the ROM, in front of the patched data.
        QCOMPARE(written, headered ? rom.left(512) + target : target);
    }
}

void PatchFilesTest::refusalsLeaveNothing_data() {
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QString>("reason");
    // Must be the same bytes that refusalsLeaveNothing writes as game.sfc, since the rows are
    // judged by how their patches relate to that ROM.
    const QByteArray rom(0x8000, '\x11');
    // A single byte is enough to give this ROM another checksum.
    QByteArray other = rom;
    other[5] = 'x';
    const QByteArray target = rom + "more";
    const PatchBytes bps = MakeBps(View(rom), View(target));
    QTest::newRow("wrong source") << Bytes(MakeBps(View(other), View(target))) << "not the source";
    // The patch leads from other to rom, so the ROM at hand matches its target checksum and not
    // its source checksum. That gets a message of its own, apart from a plain wrong source.
    QTest::newRow("the ROM is the target already")
        << Bytes(MakeBps(View(other), View(rom))) << "already patched: it is the target of";
    // A BPS patch ends with a CRC32 of all its bytes before that, so a changed byte is found
    // without a look at the ROM. A missing last byte in the next row shows up the same way.
    QTest::newRow("damaged BPS") << Bytes(bps).replace(10, 1, "!") << "own CRC32";
    QTest::newRow("truncated BPS") << Bytes(bps).left(qsizetype(bps.size()) - 1) << "own CRC32";
    // One record at offset 1 that promises 5 bytes and brings only the two of "ab". The length 12
    // is given because the zero bytes would otherwise end the string after "PATCH".
    QTest::newRow("truncated IPS") << QByteArray("PATCH\0\0\1\0\5ab", 12) << "truncated";
    QTest::newRow("no patch") << QByteArray("hello") << "not a BPS, UPS or IPS";
}

void PatchFilesTest::refusalsLeaveNothing() {
    QFETCH(QByteArray, patch);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QByteArray rom(0x8000, '\x11');
    test::WriteBytes(folder.path(), "game.sfc", {rom.begin(), rom.end()});
    // Saved as .bps in every row, the IPS one too, so the reason expected there can only come from
    // the patch's contents and not from its name.
    test::WriteBytes(folder.path(), "fix.bps", {patch.begin(), patch.end()});
    const QStringList before = test::AllEntries(folder.path());
    const PatchFileResult result =
        ApplyPatchFile(PathIn(folder.path(), "fix.bps"), PathIn(folder.path(), "game.sfc"),
                       PathIn(folder.path(), "out.sfc"));
    QCOMPARE(result.kind, Kind::Refused);
    QVERIFY2(QString::fromStdString(result.message).contains(reason), result.message.c_str());
    // The listing has to be the same as before, which rules out a partial out.sfc as well as a
    // temporary file left behind.
    QCOMPARE(test::AllEntries(folder.path()), before);
    QCOMPARE(test::ReadAll(QDir(folder.path()).filePath("game.sfc")), rom);
}

// The rows keep the address of each format, so the list must live on after this function returns.
// A format added to the list is tested without a change here.
void PatchFilesTest::madePatchesApply_data() {
    QTest::addColumn<const PatchFormat*>("format");
    for (const PatchFormat& format : PatchFormats())
        QTest::addRow("%s", format.name.data()) << &format;
}

// Made, then applied; neither replaces a file already there.
void PatchFilesTest::madePatchesApply() {
    QFETCH(const PatchFormat*, format);
    QTemporaryDir folder;
    const QByteArray original(0x10000, '\x22');
    const QByteArray modified = Modified(original);
    test::WriteBytes(folder.path(), "a.sfc", {original.begin(), original.end()});
    test::WriteBytes(folder.path(), "b.sfc", {modified.begin(), modified.end()});
    // The extension belongs to no format: making takes the format from the argument, and applying
    // has to find it in the patch itself.
    const std::string patch = PathIn(folder.path(), "b.patch");
    PatchFileResult made = CreatePatchFile(PathIn(folder.path(), "a.sfc"),
                                           PathIn(folder.path(), "b.sfc"), patch, *format);
    QVERIFY2(made.kind == Kind::Written, made.message.c_str());
    const QByteArray patchBytes = test::ReadAll(QString::fromStdString(patch));

    made = CreatePatchFile(PathIn(folder.path(), "a.sfc"), PathIn(folder.path(), "b.sfc"), patch,
                           *format);
    QCOMPARE(made.kind, Kind::Refused);
    QVERIFY(QString::fromStdString(made.message).contains("already exists"));
    // The refusal alone would not show that the first patch survived, so its bytes are compared as
    // well.
    QCOMPARE(test::ReadAll(QString::fromStdString(patch)), patchBytes);

    // The default name is b.sfc itself here: there already, so refused, and left as it was.
    const PatchFileResult over =
        ApplyPatchFile(patch, PathIn(folder.path(), "a.sfc"),
                       PatchedRomPath(patch, PathIn(folder.path(), "a.sfc")));
    QCOMPARE(over.kind, Kind::Refused);
    QCOMPARE(test::ReadAll(QDir(folder.path()).filePath("b.sfc")), modified);

    const PatchFileResult applied =
        ApplyPatchFile(patch, PathIn(folder.path(), "a.sfc"), PathIn(folder.path(), "c.sfc"));
    QVERIFY2(applied.kind == Kind::Written, applied.message.c_str());
    QCOMPARE(test::ReadAll(QDir(folder.path()).filePath("c.sfc")), modified);
    QCOMPARE(test::ReadAll(QDir(folder.path()).filePath("a.sfc")), original);
    // Four names and no more: neither of the two refused calls left anything behind.
    QCOMPARE(test::AllEntries(folder.path()), (QStringList{"a.sfc", "b.patch", "b.sfc", "c.sfc"}));
}

void PatchFilesTest::pairsOfEveryShapeMakeTheirPatch_data() {
    QTest::addColumn<const PatchFormat*>("format");
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("modified");
    const QByteArray rom = Noise(0x40000, 1);
    // Past a stretch of the reading pace, so pages are let go while the patch is made and
    // checked, and within the 16 MiB of IPS: new data, a block moved and a run of one byte.
    const QByteArray large = Noise(12 << 20, 2);
    // Each replacement is as long as what it replaces, so the size stays at 12 MiB and the later
    // offsets still hold.
    QByteArray edited = large;
    edited.replace(0x100000, 0x10000, Noise(0x10000, 3));
    // The block is moved by 1000 bytes, so it overlaps its old place and isn't aligned to a page.
    // It is taken from large, which the edits leave alone.
    edited.replace(0x900000 + 1000, 0x40000, large.mid(0x900000, 0x40000));
    // An IPS record has 16 bits for its length, at most 65535 bytes, so this run of 1 MiB needs at
    // least 17 of them.
    edited.replace(0xA00000, 0x100000, QByteArray(0x100000, '\xFF'));
    // Each pair is the original and then the modified file. An identical pair must still give a
    // patch that applies, and either side may be empty.
    const std::pair<const char*, std::pair<QByteArray, QByteArray>> pairs[] = {
        {"modified shorter", {rom, rom.left(0x30000)}},
        {"modified longer", {rom, Modified(rom)}},
        {"empty original", {{}, rom}},
        {"empty modified", {rom, {}}},
        {"identical", {rom, rom}},
        {"12 MiB edited", {large, edited}},
    };
    for (const PatchFormat& format : PatchFormats()) {
        for (const auto& [name, pair] : pairs)
            QTest::addRow("%s %s", format.name.data(), name)
                << &format << pair.first << pair.second;
    }
}

// Through the files as they are mapped: whatever their sizes, the patch written makes the
// modified file from the original.
void PatchFilesTest::pairsOfEveryShapeMakeTheirPatch() {
    QFETCH(const PatchFormat*, format);
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, modified);
    QTemporaryDir folder;
    // For the empty pairs this leaves a file of zero bytes, a case of its own because POSIX
    // refuses a mapping of length zero.
    test::WriteFile(folder.filePath("a.sfc"), original);
    test::WriteFile(folder.filePath("b.sfc"), modified);
    const std::string patch = PathIn(folder.path(), "b.patch");
    const PatchFileResult made = CreatePatchFile(PathIn(folder.path(), "a.sfc"),
                                                 PathIn(folder.path(), "b.sfc"), patch, *format);
    QVERIFY2(made.kind == Kind::Written, made.message.c_str());
    const QByteArray patchBytes = test::ReadAll(QString::fromStdString(patch));
    std::string problem;
    // Applied in memory to the original array and not through ApplyPatchFile, so a failure here
    // points at the patch made and not at the reading or writing of files.
    const std::optional<PatchBytes> applied = ApplyPatch(View(patchBytes), View(original), problem);
    QVERIFY2(applied, problem.c_str());
    QCOMPARE(Bytes(*applied), modified);
}

// The sizes suit both files, 0x20000 bytes for a.sfc and 0x28000 for b.sfc: 0x5000 cuts either,
// 0x30000 makes either grow, and 0x9000 lies inside both.
void PatchFilesTest::aFileChangedWhileThePatchIsMadeWritesNothing_data() {
    QTest::addColumn<QString>("changed");
    QTest::addColumn<FileChange>("change");
    QTest::addColumn<QString>("said");
    const QString meanwhile = "changed while the patch was made";
    // Read as a regular expression, so the bar accepts either message. A rewrite keeps the size,
    // and may be noticed as a changed file or only when the finished patch fails its check.
    const QString either = meanwhile + "|does not give .* back";
    const auto rewrite = [](bool keepTimes) {
        // keepTimes is captured by value, because the change is stored in the row and runs long
        // after this lambda has returned.
        return FileChange([keepTimes](const QString& path) { Rewrite(path, 0x9000, keepTimes); });
    };
    for (const QString file : {"a.sfc", "b.sfc"}) {
        const QByteArray name = file.toUtf8();
        QTest::addRow("%s cut short", name.data())
            << file << FileChange([](const QString& path) { CutTo(path, 0x5000); }) << meanwhile;
        QTest::addRow("%s emptied", name.data())
            << file << FileChange([](const QString& path) { CutTo(path, 0); }) << meanwhile;
        QTest::addRow("%s grown", name.data())
            << file << FileChange([](const QString& path) { CutTo(path, 0x30000); }) << meanwhile;
        QTest::addRow("%s rewritten in place", name.data()) << file << rewrite(false) << either;
        // Its times the same, only its bytes tell.
        QTest::addRow("%s rewritten, its times put back", name.data())
            << file << rewrite(true) << either;
    }
}

// Between the making and the check another program cuts, grows or rewrites a file: no crash,
// no patch, and the message says what happened where it can be told.
void PatchFilesTest::aFileChangedWhileThePatchIsMadeWritesNothing() {
    QFETCH(QString, changed);
    QFETCH(FileChange, change);
    QFETCH(QString, said);
    QTemporaryDir folder;
    const QByteArray original = Noise(0x20000, 4);
    test::WriteFile(folder.filePath("a.sfc"), original);
    test::WriteFile(folder.filePath("b.sfc"), Modified(original));
    // Both globals must be set before CreatePatchFile: the maker calls the change without a check,
    // and an empty std::function would throw.
    gChanged = folder.filePath(changed);
    gChangeAfterMaking = change;
    // Names only, so the change to the file itself doesn't disturb the comparison at the end; a
    // b.bps or a temporary file would.
    const QStringList before = test::AllEntries(folder.path());
    const PatchFileResult made =
        CreatePatchFile(PathIn(folder.path(), "a.sfc"), PathIn(folder.path(), "b.sfc"),
                        PathIn(folder.path(), "b.bps"), ChangingBps());
    // Failed and not Refused: the inputs were accepted, and the trouble came while the patch was
    // being made.
    QCOMPARE(made.kind, Kind::Failed);
    QVERIFY2(QString::fromStdString(made.message).contains(QRegularExpression(said)),
             made.message.c_str());
    QCOMPARE(test::AllEntries(folder.path()), before);
}

void PatchFilesTest::ipsAppliesToTheFileAsItIs_data() {
    // The values are cast because the type of each value in a row has to be exactly that of its
    // column; a plain 0 would be an int.
    QTest::addColumn<qsizetype>("copierHeader");
    QTest::newRow("a ROM without a copier header") << qsizetype(0);
    QTest::newRow("a ROM with one") << qsizetype(512);
}

// IPS has no checksum to tell the two readings of a headered ROM apart: an IPS made from the
// file as it is must apply to the file as it is, and the message names the copier header.
void PatchFilesTest::ipsAppliesToTheFileAsItIs() {
    QFETCH(qsizetype, copierHeader);
    QTemporaryDir folder;
    QByteArray original(copierHeader + 0x10000, '\x22');
    // The quotient keeps the pattern from repeating every 256 bytes: position 0 gets 0 and
    // position 256 gets 1, where at * 7 alone would give 0 for both. Data read at a wrong offset
    // therefore shows in the comparison.
    for (qsizetype at = 0; at < original.size(); ++at)
        original[at] = char(at * 7 + at / 251);
    const QByteArray modified = Modified(original);
    test::WriteBytes(folder.path(), "a.smc", {original.begin(), original.end()});
    test::WriteBytes(folder.path(), "b.smc", {modified.begin(), modified.end()});
    const std::string patch = PathIn(folder.path(), "b.ips");
    const PatchFileResult made =
        CreatePatchFile(PathIn(folder.path(), "a.smc"), PathIn(folder.path(), "b.smc"), patch,
                        *PatchFormatByExtension("ips"));
    QVERIFY2(made.kind == Kind::Written, made.message.c_str());

    const PatchFileResult applied =
        ApplyPatchFile(patch, PathIn(folder.path(), "a.smc"), PathIn(folder.path(), "c.smc"));
    QVERIFY2(applied.kind == Kind::Written, applied.message.c_str());
    // Were the patch applied behind the header, each offset would land 512 bytes too far: the
    // first edit, made at 0x1000 of the file, would end up at 0x1200.
    QCOMPARE(test::ReadAll(QDir(folder.path()).filePath("c.smc")), modified);
    const QString said = QString::fromStdString(applied.message);
    QVERIFY(said.startsWith("IPS: applied to the whole file"));
    // Compared with a bool and not just verified, so the hint about the header must also be absent
    // for the ROM without one.
    QCOMPARE(said.contains("the ROM has a 512-byte copier header; if the patch was made for the "
                           "ROM without it, strip the header first"),
             copierHeader != 0);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(PatchFilesTest)
#include "PatchFilesTest.moc"
