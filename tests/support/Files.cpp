/*
 * Small file helpers for tests, which turn Qt paths into file-system bytes and read, replace or
 * list what is on disk.
 */
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace cartolux::test {

std::string NativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    // A failed check returns from this helper only; the caller runs on.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList AllEntries(const QString& folder) {
    // System entries are asked for too, so broken symbolic links are listed; sorting by name keeps
    // comparisons stable.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::string PathIn(const QString& folder, const QString& name) {
    return NativePath(QDir(folder).filePath(name));
}

} // namespace cartolux::test
