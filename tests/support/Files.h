#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace cartolux::test {

// A path as the core takes it: the file system's bytes.
std::string NativePath(const QString& path);

// The file's bytes, or "(no file)" when it cannot be read, so a missing file never passes for
// an empty one.
QByteArray Contents(const QString& path);

// Replaces the file with the bytes, making its folder as needed; fails the calling test on
// error.
void WriteFile(const QString& path, const QByteArray& bytes);

} // namespace cartolux::test
