/*
 * Builds zip and 7z archives on disk for tests through libarchive's writer, and reads whole files
 * back as byte vectors. An archive goes through fixed stages: format, options and passphrase are
 * set before the file is opened, then each member is written as a header followed by its data, and
 * closing finishes the file. The helpers report failure as false, which WriteArchive turns into a
 * test failure.
 */
#include "support/ArchiveFixtures.h"

#include "support/Fixtures.h"

#include <QFile>
#include <QTest>
#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace cartolux::test {

namespace {

bool SetFormat(archive* writer, ArchiveFormat format) {
    switch (format) {
    case ArchiveFormat::ZipStored:
        return archive_write_set_format_zip(writer) == ARCHIVE_OK &&
               archive_write_set_options(writer, "zip:compression=store") == ARCHIVE_OK;
    case ArchiveFormat::ZipDeflated:
        return archive_write_set_format_zip(writer) == ARCHIVE_OK &&
               archive_write_set_options(writer, "zip:compression=deflate") == ARCHIVE_OK;
    case ArchiveFormat::ZipCodePage:
        return archive_write_set_format_zip(writer) == ARCHIVE_OK &&
               archive_write_set_options(writer, "zip:hdrcharset=CP437") == ARCHIVE_OK;
    case ArchiveFormat::SevenZip:
        return archive_write_set_format_7zip(writer) == ARCHIVE_OK;
    }
    // Reached for a value outside the enumeration; the caller's QVERIFY then fails.
    return false;
}

bool WriteMember(archive* writer, const ArchiveMember& member) {
    const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                         archive_entry_free);
    archive_entry_copy_pathname(entry.get(), member.name.c_str());
    archive_entry_set_filetype(entry.get(), member.folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), member.folder ? 0755 : 0644);
    // The size belongs to the header, so it must be set before the header is written.
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(member.bytes.size()));
    // A fixed time keeps the entries' dates the same on every run.
    archive_entry_set_mtime(entry.get(), 1700000000, 0);
    if (archive_write_header(writer, entry.get()) != ARCHIVE_OK)
        return false;
    // An empty member, such as a folder, is complete once its header is written.
    return member.bytes.empty() ||
           archive_write_data(writer, member.bytes.data(), member.bytes.size()) ==
               static_cast<la_ssize_t>(member.bytes.size());
}

} // namespace

void WriteArchive(const QString& path, ArchiveFormat format,
                  const std::vector<ArchiveMember>& members, const std::string& passphrase) {
    const std::unique_ptr<archive, int (*)(archive*)> writer(archive_write_new(),
                                                             archive_write_free);
    // A failed QVERIFY returns from this function, not from the test that called it; the test is
    // marked failed but runs on. The smart pointer frees the writer on such early returns.
    QVERIFY(SetFormat(writer.get(), format));
    if (!passphrase.empty()) {
        // The option is addressed to the zip writer, so a passphrase goes with the zip formats.
        QVERIFY(archive_write_set_options(writer.get(), "zip:encryption=zipcrypt") == ARCHIVE_OK);
        QVERIFY(archive_write_set_passphrase(writer.get(), passphrase.c_str()) == ARCHIVE_OK);
    }
    QVERIFY2(archive_write_open_filename(writer.get(), QFile::encodeName(path).constData()) ==
                 ARCHIVE_OK,
             archive_error_string(writer.get()));
    for (const ArchiveMember& member : members)
        QVERIFY2(WriteMember(writer.get(), member), archive_error_string(writer.get()));
    // Closing writes what is still pending, such as the zip directory. Doing it here lets an error
    // fail the test, which the freeing deleter could not.
    QVERIFY(archive_write_close(writer.get()) == ARCHIVE_OK);
}

std::vector<std::uint8_t> FileBytes(const QString& path) {
    const QByteArray bytes = ReadAll(path);
    return {bytes.begin(), bytes.end()};
}

} // namespace cartolux::test
