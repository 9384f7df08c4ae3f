#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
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

// Every name in the folder, hidden ones included, so a temporary file left behind shows.
QStringList AllEntries(const QString& folder);

// The path of `name` in `folder`, as the core takes it.
std::string PathIn(const QString& folder, const QString& name);

} // namespace cartolux::test
