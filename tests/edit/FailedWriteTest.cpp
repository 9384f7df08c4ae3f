// A write that fails part-way: some of the new bytes are on the disk when the system refuses
// the rest. Every change must then put the old bytes back and say that it failed.
#include "edit/ChecksumFixer.h"
#include "edit/CopierHeaderCleaner.h"
#include "edit/HeaderWriter.h"
#include "support/DumpImages.h"
#include "support/Fixtures.h"
#include "support/RomOnDisk.h"

#include <QTest>
#include <cerrno>
#include <functional>
#include <unistd.h>

using namespace cartolux;

namespace {

using Change = std::function<ChangeOutcome(const std::string& path, const PositionalWrite&)>;

// Lets half of the first write reach the file, refuses the next call as a full disk would,
// and passes every later call through. It keeps the file as it was at the moment of failure.
struct DiskFullPartWay {
    explicit DiskFullPartWay(const QString& file)
        : path(file) {}

    QString path;
    QByteArray atFailure;
    int calls = 0;

    PositionalWrite writer() {
        return [this](int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset) {
            ++calls;
            if (calls == 2) {
                atFailure = test::ReadAll(path);
                errno = ENOSPC;
                return ssize_t{-1};
            }
            const std::size_t size = calls == 1 ? bytes.size() / 2 : bytes.size();
            return ::pwrite(fd, bytes.data(), size, static_cast<off_t>(offset));
        };
    }
};

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

class FailedWriteTest final : public QObject {
    Q_OBJECT

private slots:
    void oldBytesComeBack_data();
    void oldBytesComeBack();
};

void FailedWriteTest::oldBytesComeBack_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("image");
    QTest::addColumn<Change>("change");
    HeaderFields edits;
    edits.title = "NEW TITLE";
    edits.version = "7";
    QTest::newRow("Write") << test::NoisyRomImage({.title = "OLD TITLE"})
                           << Change([edits](const std::string& path,
                                             const PositionalWrite& write) {
                                  return WriteHeaderFields(path, edits, std::nullopt, {}, write);
                              });
    QTest::newRow("Clean Header") << test::NoisyRomImage({.copierHeader = true})
                                  << Change([](const std::string& path,
                                               const PositionalWrite& write) {
                                         return CleanCopierHeader(path, std::nullopt, {}, write);
                                     });
    QTest::newRow("Fix checksum") << test::DumpImage({.goodChecksum = false})
                                  << Change(
                                         [](const std::string& path, const PositionalWrite& write) {
                                             return FixChecksum(path, std::nullopt, {}, write);
                                         });
}

void FailedWriteTest::oldBytesComeBack() {
    QFETCH(std::vector<std::uint8_t>, image);
    QFETCH(Change, change);
    test::RomOnDisk rom(image);
    DiskFullPartWay disk(rom.path);

    const ChangeOutcome problem = change(rom.bytesPath(), disk.writer());

    QVERIFY2(disk.atFailure != rom.before, "the failed write changed nothing, so proves nothing");
    QCOMPARE(rom.now(), rom.before);
    QVERIFY(problem);
    QCOMPARE(problem->kind, ChangeProblem::Kind::Failure);
    QCOMPARE(QString::fromStdString(problem->message),
             QStringLiteral("Error when writing %1 Error code = 28(No space left on device)")
                 .arg(rom.path));
}

QTEST_GUILESS_MAIN(FailedWriteTest)
#include "FailedWriteTest.moc"
