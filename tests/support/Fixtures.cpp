/*
 * Supplies tests with ROM files from two sources: real ones in a folder fixed at build time, and
 * images built from a recipe. The real-ROM functions all start from RealRomFolder, whose empty
 * result turns into an empty name list and then a single placeholder row. Built images pass
 * through WriteBytes or, for paths that are not valid text, through WriteRomAt.
 */
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdio>

namespace cartolux::test {

QString RealRomFolder() {
    const QDir dir(QStringLiteral(CARTOLUX_FIXTURES_DIR));
    return dir.exists() ? dir.absolutePath() : QString();
}

QStringList RealRomNames() {
    const QString folder = RealRomFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryList({QStringLiteral("*.sfc"), QStringLiteral("*.smc")}, QDir::Files);
}

void AddRealRomRows() {
    QTest::addColumn<QString>("name");
    const QStringList names = RealRomNames();
    // A data-driven test needs at least one row to run its body, where the skip is decided.
    if (names.isEmpty())
        QTest::newRow("no real ROMs") << QString();
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << name;
}

QString WritableCopyOfRealRom(const QString& name, const QString& folder) {
    const QString copy = folder + QLatin1Char('/') + name;
    // QFile::copy does not overwrite, so an existing target also gives an empty result. The copy
    // takes over the source's permissions, which may be read-only, hence the explicit owner
    // rights.
    if (!QFile::copy(RealRomFolder() + QLatin1Char('/') + name, copy) ||
        !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
        return QString();
    return copy;
}

QStringList UncertainRealRoms() {
    return {QStringLiteral("AUDIO.sfc"),
            QStringLiteral("BANKHIROM.sfc"),
            QStringLiteral("BANKHiROMFastROM.sfc"),
            QStringLiteral("BANKHiROMSlowROM.sfc"),
            QStringLiteral("GreenSpace_745aab2.sfc"),
            QStringLiteral("Axel-F.sfc"),
            QStringLiteral("HiColor1241DLair.sfc")};
}

std::vector<std::uint8_t> NoisyRomImage(const RomRecipe& recipe) {
    std::vector<std::uint8_t> bytes = BuildRomImage(recipe);
    const std::size_t copier = recipe.copierHeader ? 512 : 0;
    const std::size_t header = copier + (recipe.mapping == Mapping::HiROM ? 0xFFC0 : 0x7FC0);
    const std::size_t hiRomProbe = copier + 0xFFC0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The window runs from 16 bytes before the header to 31 after its start: 0x7FB0 to 0x7FDF
        // for LoROM without a copier header. Bytes from 0x7FE0 on get the pattern.
        const bool headerWindow = i + 0x10 >= header && i < header + 0x20;
        // The copier test byte and a LoROM image's HiROM probe decide the layout.
        const bool layoutByte = i == 299 || (recipe.mapping == Mapping::LoROM && i == hiRomProbe);
        if (!headerWindow && !layoutByte)
            bytes[i] = static_cast<std::uint8_t>((i * 131 + 7) % 255 + 1);
    }
    return bytes;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& folder, const QString& name,
                const std::vector<std::uint8_t>& bytes) {
    QFile file(QDir(folder).filePath(name));
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
    const auto written =
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    QCOMPARE(written, static_cast<qint64>(bytes.size()));
}

void WriteRom(const QString& folder, const QString& name, const RomRecipe& recipe) {
    WriteBytes(folder, name, BuildRomImage(recipe));
}

void WriteRomAt(const std::string& path, const RomRecipe& recipe) {
    const std::vector<std::uint8_t> image = BuildRomImage(recipe);
    // Opened through the C library so the path's bytes reach the system without a QString
    // conversion.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    QVERIFY2(file, path.c_str());
    const std::size_t written = std::fwrite(image.data(), 1, image.size(), file);
    // Closing flushes buffered data, so a late write error shows here; it also comes before the
    // length check, whose failure would return with the file open.
    QCOMPARE(std::fclose(file), 0);
    QCOMPARE(written, image.size());
}

} // namespace cartolux::test
