#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace cartolux::test {

QString RealRomFolder() {
    const QDir dir(QStringLiteral(CARTOLUX_FIXTURES_DIR));
    return dir.exists() ? dir.absolutePath() : QString();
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

} // namespace cartolux::test
