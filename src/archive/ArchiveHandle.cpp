#include "archive/ArchiveHandle.h"

#include "archive/ArchiveEntry.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <vector>

namespace cartolux {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

archive* NewReader() {
    archive* reader = archive_read_new();
    if (!reader)
        return nullptr;
    // The central directory, not the local headers, says what a zip holds; 7z needs seeking too.
    archive_read_support_format_zip_seekable(reader);
    archive_read_support_format_7zip(reader);
    // A zip name stored without the UTF-8 flag is in the zip's own code page, whatever the locale.
    archive_read_set_format_option(reader, "zip", "hdrcharset", "CP437");
    return reader;
}

} // namespace

ArchiveHandle::ArchiveHandle(const std::string& path)
    : archive_(NewReader(), archive_read_free) {
    if (!archive_) {
        fail(ENOMEM);
        return;
    }
    if (archive_read_open_filename(archive_.get(), path.c_str(), kBlockSize) != ARCHIVE_OK)
        failFromLibrary();
}

archive_entry* ArchiveHandle::next() {
    if (error_ != 0)
        return nullptr;
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(archive_.get(), &entry);
    if (status == ARCHIVE_EOF)
        return nullptr;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
        failFromLibrary();
        return nullptr;
    }
    ++nextIndex_;
    return entry;
}

bool ArchiveHandle::seek(const ArchiveEntry& wanted) {
    archive_entry* entry = nullptr;
    while (nextIndex_ <= wanted.index) {
        if (entry && !passData())
            return false;
        entry = next();
        if (!entry) {
            // An archive changed since it was listed can end early.
            fail(ENOENT);
            return false;
        }
    }
    if (!entry || EntryName(entry) != wanted.name) {
        fail(ENOENT);
        return false;
    }
    if (archive_entry_is_encrypted(entry)) {
        fail(EACCES);
        return false;
    }
    entrySize_ = EntrySize(entry);
    return true;
}

// The library's own skip of a 7z entry inside a solid block fails on some good archives
// ("Truncated 7-Zip file body"); the block must be decompressed to get past it anyway, so its
// data is read to the end. A zip entry is passed by seeking.
bool ArchiveHandle::passData() {
    if (archive_format(archive_.get()) != ARCHIVE_FORMAT_7ZIP)
        return true;
    std::vector<std::uint8_t> scratch(kBlockSize);
    while (read(scratch) > 0) {
    }
    return error_ == 0;
}

std::size_t ArchiveHandle::read(std::span<std::uint8_t> out) {
    if (error_ != 0)
        return 0;
    const la_ssize_t count = archive_read_data(archive_.get(), out.data(), out.size());
    if (count < 0) {
        failFromLibrary();
        return 0;
    }
    return static_cast<std::size_t>(count);
}

void ArchiveHandle::fail(int code) {
    if (error_ == 0)
        error_ = code;
}

// The library passes on the system's errno for the file itself; for the archive's contents it
// says EILSEQ (a bad format), EINVAL or -1, and all of those mean the archive is damaged.
void ArchiveHandle::failFromLibrary() {
    const int code = archive_errno(archive_.get());
    const bool fromSystem = code > 0 && code != EILSEQ && code != EINVAL;
    fail(fromSystem ? code : EBADMSG);
}

// The locale's form keeps the bytes of a name stored without a character set; the UTF-8 form
// is there for names stored as Unicode that the locale cannot write.
std::optional<std::string> EntryName(archive_entry* entry) {
    if (const char* bytes = archive_entry_pathname(entry))
        return std::string(bytes);
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return std::string(utf8);
    return std::nullopt;
}

std::uint64_t EntrySize(archive_entry* entry) {
    const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

} // namespace cartolux
