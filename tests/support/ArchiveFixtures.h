#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace cartolux::test {

// ZipCodePage stores names in CP437 without the UTF-8 flag, as older zip programs did.
enum class ArchiveFormat { ZipStored, ZipDeflated, ZipCodePage, SevenZip };

struct ArchiveMember {
    std::string name; // stored as these bytes
    std::vector<std::uint8_t> bytes;
    bool folder = false; // a folder entry instead of a file
};

// Writes an archive of the members with libarchive's writer; fails the calling test on error.
// A passphrase encrypts the zip's entries.
void WriteArchive(const QString& path, ArchiveFormat format,
                  const std::vector<ArchiveMember>& members, const std::string& passphrase = {});

// The bytes of a whole file, as a vector.
std::vector<std::uint8_t> FileBytes(const QString& path);

} // namespace cartolux::test
